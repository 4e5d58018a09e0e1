#pragma once

// Control ids of the camera control panel (dialog template 144), and the one
// command of the panel that no control carries.
namespace PanelId {
// Trigger mode
inline constexpr int kTriggerOff = 1066;
inline constexpr int kTriggerFixedShutter = 1067;
inline constexpr int kTrigger1Trigger = 1068;
inline constexpr int kTriggerResetControl = 1069;
inline constexpr int kTriggerVdReset = 1070;

// Trigger polarity and HD reset
inline constexpr int kPolarityBox = 1109;
inline constexpr int kTrigABox = 1121;
inline constexpr int kTrigAPosi = 1115;
inline constexpr int kTrigANega = 1116;
inline constexpr int kTrigBBox = 1122;
inline constexpr int kTrigBPosi = 1119;
inline constexpr int kTrigBNega = 1120;
inline constexpr int kHdResetBox = 1110;
inline constexpr int kHdNonReset = 1097;
inline constexpr int kHdReset = 1098;

// Shutter speed: 1005 "OFF", 1006 to 1013 the fixed speeds, 1014 "VARIABLE"
inline constexpr int kShutterBox = 1108;
inline constexpr int kShutterOff = 1005;
inline constexpr int kShutterFixedFirst = 1006;
inline constexpr int kShutterVariable = 1014;
inline constexpr int kVariableLabel = 1107;
inline constexpr int kVariableText = 1047;
inline constexpr int kVariableSlider = 1046;

// Partial scan
inline constexpr int kPartialBox = 1114;
inline constexpr int kPartialOff = 1015;
inline constexpr int kPartialOn = 1016;
inline constexpr int kStartLabel = 1117;
inline constexpr int kStartText = 1030;
inline constexpr int kStartSlider = 1112;
inline constexpr int kWidthLabel = 1118;
inline constexpr int kWidthText = 1031;
inline constexpr int kWidthSlider = 1113;

// Data bit, 2xACCEL, VD/FVAL, HD/LVAL
inline constexpr int kDataBit8 = 1176;
inline constexpr int kDataBit10 = 1177;
inline constexpr int kAccelBox = 1159;
inline constexpr int kAccelOff = 1157;
inline constexpr int kAccelOn = 1158;
inline constexpr int kVd = 1178;
inline constexpr int kFval = 1179;
inline constexpr int kHd = 1180;
inline constexpr int kLval = 1181;

// Gain, black level, adjust gain
inline constexpr int kGainSlider = 1024;
inline constexpr int kGainText = 1025;
inline constexpr int kBlackLevelLabel = 1105;
inline constexpr int kBlackLevelSlider = 1028;
inline constexpr int kBlackLevelText = 1029;
inline constexpr int kAdjustGainLabel = 1103;
inline constexpr int kAdjustGainText = 1027;
inline constexpr int kAdjustGainSlider = 1026;

// Serial-number setter
inline constexpr int kSerialEdit = 1125;
inline constexpr int kSerialSpin = 1127;
inline constexpr int kSerialWrite = 1126;
inline constexpr int kSerialBox = 1153;

// Identity reader
inline constexpr int kIdentityBox = 1148;
inline constexpr int kVendorLabel = 1149;
inline constexpr int kModelLabel = 1150;
inline constexpr int kSerialLabel = 1151;
inline constexpr int kVersionLabel = 1152;
inline constexpr int kVendorText = 1130;
inline constexpr int kModelText = 1131;
inline constexpr int kSerialText = 1132;
inline constexpr int kVersionText = 1133;
inline constexpr int kIdentityRead = 1129;

// Camera timing: horizontal and vertical columns
inline constexpr int kHSync = 1155;
inline constexpr int kHBackPorch = 1036;
inline constexpr int kHActive = 1037;
inline constexpr int kHFrontPorch = 1038;
inline constexpr int kHTotal = 1039;
inline constexpr int kVSync = 1154;
inline constexpr int kVBackPorch = 1032;
inline constexpr int kVActive = 1033;
inline constexpr int kVFrontPorch = 1034;
inline constexpr int kVTotal = 1035;

// Back up
inline constexpr int kBackupExec = 1111;

// Password write; a command id only, no control carries it.
inline constexpr int kWritePasswordCommand = 1147;
} // namespace PanelId
