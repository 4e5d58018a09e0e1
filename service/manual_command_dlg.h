#pragma once

#include "template_dialog.h"

// The manual command console (template 135): sends one raw message, or sends
// it and shows the camera's six reply characters. Every transfer goes over
// theCamera's link; failures show the link's error box.
class CManualCommandDlg : public TemplateDialog {
public:
    explicit CManualCommandDlg(QWidget* parent = nullptr);
    ~CManualCommandDlg() override;

protected:
    bool OnCommand(CommandMessage& message) override;

private:
    void OnSend();
    void OnRead();
};
