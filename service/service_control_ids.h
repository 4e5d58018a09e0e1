#pragma once

// Control ids of the two service dialogs, shared by their templates, the
// widgets built from them and the logic behind them.

namespace ManualCommandId {
inline constexpr int kExit = 1; // the dialog's OK command
inline constexpr int kSend = 1110;
inline constexpr int kRead = 1111;
inline constexpr int kTransmission = 1112;
inline constexpr int kReceived = 1113;
} // namespace ManualCommandId

namespace CommandMenuId {
inline constexpr int kAreaCommon = 1108;
inline constexpr int kAreaTg = 1109;
inline constexpr int kAreaDsp = 1110;
inline constexpr int kAreaDdr = 1111;
inline constexpr int kAreaAfe = 1112;
inline constexpr int kAreaInfo = 1123;

// Page radios 1113 to 1120, one for each page of 32 addresses.
inline constexpr int kFirstPage = 1113;

inline constexpr int kModeFpga = 1121;
inline constexpr int kModeEeprom = 1122;

inline constexpr int kAllDataWrite = 1150;
inline constexpr int kAllDataRead = 1151;

// Row k's controls are these bases plus k.
inline constexpr int kFirstAddressBox = 1200;
inline constexpr int kFirstDataBox = 1300;
inline constexpr int kFirstWriteButton = 1400;
inline constexpr int kFirstReadButton = 1500;

constexpr int AddressBox(int row) {
    return kFirstAddressBox + row;
}
constexpr int DataBox(int row) {
    return kFirstDataBox + row;
}
constexpr int WriteButton(int row) {
    return kFirstWriteButton + row;
}
constexpr int ReadButton(int row) {
    return kFirstReadButton + row;
}
} // namespace CommandMenuId
