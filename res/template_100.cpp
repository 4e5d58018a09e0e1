#include "dialog_template.h"

// The About box: the application icon, the product line with its version,
// and two lines about where this build comes from.
const DialogTemplate& AboutTemplate() {
    using namespace ControlStyle;
    static const DialogTemplate dialog{
        100,
        "About VR-QXXP(S)LK",
        "MS Sans Serif",
        8,
        217,
        55,
        DialogStyle::kPopup | DialogStyle::kSystemMenu | DialogStyle::kModalFrame,
        {
            {-1, ControlKind::Icon, "", 8, 16, 20, 20, 0},
            {-1, ControlKind::StaticText,
             "VR-QXXPLK/SLK Remote\n for Windows XP/2000/98/95/NT  Ver. 1.5", 35, 7, 142, 17, 0},
            {1, ControlKind::DefaultPushButton, "OK", 178, 7, 32, 14, kGroup | kTabStop},
            {-1, ControlKind::StaticText, "Copyright (C) Norvane Ltd.", 36, 28, 144, 11, 0},
            {-1, ControlKind::StaticText, "Camera Link serial remote control for Linux", 36, 39,
             161, 9, 0},
        }};
    return dialog;
}
