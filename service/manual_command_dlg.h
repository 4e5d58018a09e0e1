#pragma once

#include "template_dialog.h"

// The manual command console (template 135): sends one raw message, or sends
// it and shows the camera's six reply characters.
class CManualCommandDlg : public TemplateDialog {
public:
    explicit CManualCommandDlg(QWidget* parent = nullptr);
    ~CManualCommandDlg() override;

protected:
    bool OnCommand(CommandMessage& message) override;
};
