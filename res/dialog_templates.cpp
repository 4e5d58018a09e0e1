/*
 * Sends a numeric dialog id to the function that builds that template. Only id 138 passes the
 * language on, and an unknown id gives nullptr.
 */
#include "dialog_template.h"

const DialogTemplate* FindDialogTemplate(int id, TemplateLanguage language) {
    switch (id) {
    case 100:
        return &AboutTemplate();
    case 132:
        return &CommSelectTemplate();
    case 133:
        return &SerialPortTemplate();
    case 135:
        return &ManualCommandTemplate();
    case 138:
        return &CommandMenuTemplate(language);
    case 144:
        return &PanelTemplate();
    default:
        return nullptr;
    }
}

// Holds one pointer per template and two for the command menu, one per language, so the vector has
// seven entries.
std::vector<const DialogTemplate*> AllDialogTemplates() {
    return {&AboutTemplate(),
            &CommSelectTemplate(),
            &SerialPortTemplate(),
            &ManualCommandTemplate(),
            &CommandMenuTemplate(TemplateLanguage::English),
            &CommandMenuTemplate(TemplateLanguage::Japanese),
            &PanelTemplate()};
}
