#include "dialog_template.h"

const DialogTemplate& ManualCommandTemplate() {
    static const DialogTemplate dialog{135, "", "MS Sans Serif", 8, 0, 0, 0, {}};
    return dialog;
}
