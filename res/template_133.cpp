/*
 * Describes the serial port dialog, id 133, as a fixed template of two radio groups and the OK and
 * CANCEL buttons. It is built once and returned by reference to each caller.
 */
#include "dialog_template.h"

// The serial port dialog: COM1 or COM2; the baud-rate buttons are disabled in
// the template and nothing enables them.
const DialogTemplate& SerialPortTemplate() {
    using namespace ControlStyle;
    // A function-local static, so the template is built on the first call and every later call
    // returns the same object.
    static const DialogTemplate dialog{
        133,
        "Serial Port Selection",
        "MS Sans Serif",
        8,
        187,
        93,
        DialogStyle::kPopup | DialogStyle::kSystemMenu | DialogStyle::kModalFrame,
        {
            {-1, ControlKind::GroupBox, "Port", 7, 7, 57, 79, 0},
            {1100, ControlKind::RadioButton, "COM1", 19, 30, 31, 9, kGroup | kTabStop},
            {1101, ControlKind::RadioButton, "COM2", 19, 54, 38, 11, 0},
            {-1, ControlKind::GroupBox, "Baud Rate", 72, 7, 57, 79, 0},
            {1103, ControlKind::RadioButton, "19200", 85, 30, 32, 7, kGroup | kTabStop | kDisabled},
            {1102, ControlKind::RadioButton, "9600", 85, 54, 32, 7, kDisabled},
            {1, ControlKind::DefaultPushButton, "OK", 138, 7, 42, 14, kTabStop},
            {2, ControlKind::PushButton, "CANCEL", 138, 24, 42, 14, kTabStop},
        }};
    return dialog;
}
