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

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

namespace {

bool Shoot(TemplateDialog& dialog, const QDir& out, const QString& name) {
    dialog.Create();
    dialog.show();
    const QString path = out.filePath(name);
    if (!dialog.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    CManualCommandDlg manual;
    ok = Shoot(manual, out, QStringLiteral("manual_command.png")) && ok;
    CCommandMenuDlg english(TemplateLanguage::English);
    ok = Shoot(english, out, QStringLiteral("command_menu_en.png")) && ok;
    CCommandMenuDlg japanese(TemplateLanguage::Japanese);
    ok = Shoot(japanese, out, QStringLiteral("command_menu_ja.png")) && ok;
    return ok ? 0 : 1;
}
