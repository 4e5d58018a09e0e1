#include "dialog_template.h"

const DialogTemplate& CommandMenuTemplate(TemplateLanguage language) {
    static const DialogTemplate english{138, "", "MS Sans Serif", 8, 0, 0, 0, {}};
    static const DialogTemplate japanese{138, "", "MS Sans Serif", 8, 0, 0, 0, {}};
    return language == TemplateLanguage::Japanese ? japanese : english;
}
