#pragma once

#include "template_dialog.h"

// The register command menu (template 138, Japanese or English by the user's
// language): reads and writes any register of the FPGA or EEPROM areas. It is
// modeless; the close box, Escape and Enter hide it without destroying it.
class CCommandMenuDlg : public TemplateDialog {
public:
    explicit CCommandMenuDlg(QWidget* parent = nullptr);
    ~CCommandMenuDlg() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(CommandMessage& message) override;
    void OnOK() override;
    void OnCancel() override;
};
