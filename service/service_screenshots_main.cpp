// vrq-service-screenshots OUTDIR
//
// Renders the two service dialogs, as an operator first sees them, to PNG
// files in OUTDIR (created when missing), without a display:
// manual_command.png (the manual command console), command_menu_en.png and
// command_menu_ja.png (the register command menu in English and in Japanese,
// whatever the locale says). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Exit status 0 when every file was written,
// 1 otherwise, 2 for a wrong command line.

#include "command_menu_dlg.h"
#include "manual_command_dlg.h"
#include "screenshot_tool.h"

#include <QDir>

int main(int argc, char** argv) {
    return RunScreenshotProgram(argc, argv, [](const QDir& out) {
        CManualCommandDlg manual;
        bool ok = SaveDialogScreenshot(manual, out, QStringLiteral("manual_command.png"));
        CCommandMenuDlg english(TemplateLanguage::English);
        ok = SaveDialogScreenshot(english, out, QStringLiteral("command_menu_en.png")) && ok;
        CCommandMenuDlg japanese(TemplateLanguage::Japanese);
        return SaveDialogScreenshot(japanese, out, QStringLiteral("command_menu_ja.png")) && ok;
    });
}
