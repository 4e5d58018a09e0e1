#pragma once

#include "template_dialog.h"

// The About box (template 100): the icon, the product line and its version.
class CAboutDlg : public TemplateDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;
};
