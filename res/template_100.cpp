#include "dialog_template.h"

const DialogTemplate& AboutTemplate() {
    static const DialogTemplate dialog{100, "", "MS Sans Serif", 8, 0, 0, 0, {}};
    return dialog;
}
