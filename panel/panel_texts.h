#pragma once

// Texts of the control panel that the string table does not carry.

namespace PanelText {
inline constexpr const char* kTimerFailed = "Error: Timer creation failed!";

inline constexpr const char* kPasswordFailed =
    "This camera is not written the Serial Number.\nPlease tell design engineer.";
inline constexpr const char* kPasswordFailedCaption = "VR-QXXPLK/SLK";

inline constexpr const char* kSerialNotSevenDigits =
    "Serial number cannot be written.\nPlease input the number of seven digits. ";
inline constexpr const char* kSerialNotDecimal =
    "Serial number cannot be written.\nPlease input the decimal number. ";

// The last serial number written is kept in the profile. The section is
// written as "RECENT" and read as "Recent"; section names match without
// regard to case, so both are one section.
inline constexpr const char* kProfileSectionWrite = "RECENT";
inline constexpr const char* kProfileSectionRead = "Recent";
inline constexpr const char* kProfileEntrySerial = "VR-Q410XLK";

inline constexpr const char* kAdjustLogPath = "./VR-QXXP(S)LK_Camera_AdjustData.csv";
// UTF-8 here; the log holds it in code page 932.
inline constexpr const char* kAdjustLogHeader = "日時,機種名,シリアルNo.,標準感度";
// Both "%s" take the log's file name.
inline constexpr const char* kAdjustLogBusy = "%s is opend. Please close %s";
inline constexpr const char* kAdjustLogWriteFailed = "%s could not be written.";
inline constexpr const char* kAdjustLogCaption = "Serial Number";
} // namespace PanelText
