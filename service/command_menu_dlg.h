#pragma once

#include "command_menu_model.h"
#include "dialog_template.h"
#include "template_dialog.h"

// The register command menu (template 138, Japanese or English by the user's
// language): reads and writes any register of the FPGA or EEPROM areas over
// theCamera's link, a row or a page of 32 rows at a time. The mode, area and
// page are the checked radio buttons and the rows are the texts of their
// boxes; the dialog keeps nothing else. It is modeless; the close box,
// Escape and Enter hide it without destroying it.
class CCommandMenuDlg : public TemplateDialog {
public:
    // Takes the template in the language of the user's locale.
    explicit CCommandMenuDlg(QWidget* parent = nullptr);
    // Takes the template in `language`, whatever the locale says.
    explicit CCommandMenuDlg(TemplateLanguage language, QWidget* parent = nullptr);
    ~CCommandMenuDlg() override;

protected:
    // TG, page "00-1F" and FPGA, with the page's rows listed.
    bool OnInitDialog() override;
    bool OnCommand(CommandMessage& message) override;

private:
    void NameRowControls();
    RegisterMode SelectedMode() const;
    RegisterArea SelectedArea() const;
    int SelectedPage() const;

    // Lists the selected page's rows for the selected area, dropping
    // whatever the boxes held.
    void OnAreaOrPage();
    void OnRowWrite(int row);
    void OnRowRead(int row);
    void OnAllDataWrite();
    void OnAllDataRead();
};
