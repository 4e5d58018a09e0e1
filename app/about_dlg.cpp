/*
 * Builds the About box from its dialog template alone.
 */
#include "about_dlg.h"

#include "dialog_template.h"

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(AboutTemplate(), parent) {}

CAboutDlg::~CAboutDlg() = default;
