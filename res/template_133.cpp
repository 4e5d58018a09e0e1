#include "dialog_template.h"

const DialogTemplate& SerialPortTemplate() {
    static const DialogTemplate dialog{133, "", "MS Sans Serif", 8, 0, 0, 0, {}};
    return dialog;
}
