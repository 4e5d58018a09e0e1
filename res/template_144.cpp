/*
 * An empty template, id 144, with no caption, size, style or controls.
 */
#include "dialog_template.h"

const DialogTemplate& PanelTemplate() {
    static const DialogTemplate dialog{144, "", "MS Sans Serif", 8, 0, 0, 0, {}};
    return dialog;
}
