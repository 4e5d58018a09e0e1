/*
 * Supplies dialog 132 as a static DialogTemplate, built on the first call and returned by
 * reference afterwards. Each kGroup mark starts a new run of controls. The runs are: the
 * port-and-board buttons with the path box and Browse; the three baud rates; OPEN, CANCEL and the
 * board frame; the disabled .dll label with the remaining frames; and the seven camera types with
 * their frame. That gives three independent radio choices: connection, baud rate and camera type.
 */
#include "dialog_template.h"

// The communication selection dialog. The fourteen port-and-board buttons form
// one radio group (from "COM 1" up to the baud rates), so a COM port and a
// board maker can never be selected together; the path box and "Browse" sit
// inside that group.
const DialogTemplate& CommSelectTemplate() {
    using namespace ControlStyle;
    // Port buttons add centred text to the push-like look, while board buttons are push-like only.
    // COM 2 to COM10 lack kTabStop, so within that group Tab stops only on COM 1.
    constexpr unsigned kPort = kPushLike | kCenter;
    // Positions are in dialog units. The .dll label at x 259 starts one unit past the path box's
    // right edge, 170 + 88 = 258. The camera-type buttons at y 123 to 145, each 10 high, end by
    // 155, inside their frame's 111 + 47 = 158.
    static const DialogTemplate dialog{
        132,
        "Select Communication System",
        "MS Sans Serif",
        8,
        318,
        165,
        DialogStyle::kPopup | DialogStyle::kSystemMenu | DialogStyle::kModalFrame,
        {
            {1119, ControlKind::RadioButton, "COM 1", 15, 27, 37, 13, kPort | kGroup | kTabStop},
            {1120, ControlKind::RadioButton, "COM 2", 15, 41, 37, 13, kPort},
            {1121, ControlKind::RadioButton, "COM 3", 15, 55, 37, 13, kPort},
            {1122, ControlKind::RadioButton, "COM 4", 15, 69, 37, 13, kPort},
            {1123, ControlKind::RadioButton, "COM 5", 15, 83, 37, 13, kPort},
            {1124, ControlKind::RadioButton, "COM 6", 56, 27, 37, 13, kPort},
            {1125, ControlKind::RadioButton, "COM 7", 56, 41, 37, 13, kPort},
            {1126, ControlKind::RadioButton, "COM 8", 56, 55, 37, 13, kPort},
            {1127, ControlKind::RadioButton, "COM 9", 56, 69, 37, 13, kPort},
            {1128, ControlKind::RadioButton, "COM10", 56, 83, 37, 13, kPort},
            {1106, ControlKind::RadioButton, "Euresys", 170, 27, 64, 13, kPushLike},
            {1107, ControlKind::RadioButton, "Matrox", 237, 27, 64, 13, kPushLike},
            {1108, ControlKind::RadioButton, "Matrix Vision", 170, 42, 64, 13, kPushLike},
            {1109, ControlKind::RadioButton, "Other Factory", 237, 42, 64, 13, kPushLike},
            {1110, ControlKind::Edit, "", 170, 58, 88, 12,
             kBorder | kAutoHScroll | kTabStop | kDisabled},
            {2110, ControlKind::PushButton, "Browse", 272, 58, 29, 12, kTabStop | kDisabled},
            {1132, ControlKind::RadioButton, " 9600", 109, 29, 34, 10, kGroup | kTabStop},
            {1133, ControlKind::RadioButton, "19200", 109, 40, 36, 10, 0},
            {1134, ControlKind::RadioButton, "38400", 109, 51, 36, 10, 0},
            {1111, ControlKind::PushButton, "OPEN", 192, 88, 39, 17, kGroup | kTabStop},
            {1112, ControlKind::PushButton, "CANCEL", 241, 88, 39, 17, kTabStop},
            {1131, ControlKind::GroupBox, "Select Board Maker", 166, 17, 140, 59, 0},
            {1113, ControlKind::StaticText, ".dll", 259, 61, 10, 8, kGroup | kDisabled},
            {1118, ControlKind::GroupBox, "RS-232C Setting", 7, 7, 150, 99, 0},
            {1130, ControlKind::GroupBox, "Baud Rate", 103, 17, 50, 47, 0},
            {1117, ControlKind::GroupBox, "Open Port", 10, 17, 89, 85, 0},
            {-1, ControlKind::GroupBox, "CameraLink Board", 162, 7, 148, 75, 0},
            {1139, ControlKind::RadioButton, "VR-Q440PLK/SLK", 13, 123, 76, 10, kGroup | kTabStop},
            {1140, ControlKind::RadioButton, "VR-Q410PLK/SLK", 13, 134, 76, 10, 0},
            {1141, ControlKind::RadioButton, "VR-Q57PLK/SLK", 13, 145, 72, 10, 0},
            {1142, ControlKind::RadioButton, "VR-Q23PLK/SLK", 95, 123, 72, 10, 0},
            {1143, ControlKind::RadioButton, "VR-Q26PLK/SLK", 95, 134, 72, 10, 0},
            {1144, ControlKind::RadioButton, "VR-Q21PLK/SLK", 95, 145, 72, 10, 0},
            {1145, ControlKind::RadioButton, "VR-QM21PLK/SLK", 173, 123, 77, 10, 0},
            {1160, ControlKind::GroupBox, "SELECT CAMERA TYPE", 7, 111, 253, 47, 0},
        }};
    return dialog;
}
