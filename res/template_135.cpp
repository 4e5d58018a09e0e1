#include "dialog_template.h"

// The manual command console. Exit comes first so that it is the first tab
// stop and holds the focus when the dialog opens.
const DialogTemplate& ManualCommandTemplate() {
    using namespace ControlStyle;
    static const DialogTemplate dialog{
        135,
        "Manual Command",
        "MS Sans Serif",
        8,
        212,
        111,
        DialogStyle::kPopup | DialogStyle::kSystemMenu | DialogStyle::kModalFrame,
        {
            {1, ControlKind::PushButton, "Exit", 155, 90, 50, 14, kTabStop},
            {-1, ControlKind::StaticText, "Transmission Message", 7, 16, 77, 8, 0},
            {-1, ControlKind::StaticText, "Received Message", 7, 51, 77, 8, 0},
            {1113, ControlKind::Edit, "", 7, 61, 110, 15,
             kReadOnly | kBorder | kTabStop | kUppercase | kAutoHScroll},
            {1110, ControlKind::PushButton, "Send", 155, 16, 50, 13, kTabStop},
            {1111, ControlKind::PushButton, "Read", 155, 36, 50, 13, kTabStop},
            // No automatic scrolling: the text is limited to what fits in the box.
            {1112, ControlKind::Edit, "", 7, 26, 110, 15, kBorder | kTabStop | kUppercase},
        }};
    return dialog;
}
