#include "dialog_template.h"

const DialogTemplate& CommSelectTemplate() {
    static const DialogTemplate dialog{132, "", "MS Sans Serif", 8, 0, 0, 0, {}};
    return dialog;
}
