/*
 * Gives screenshot programs a common entry: RunScreenshotProgram checks the arguments and sets up
 * Qt and the output folder, then the callback saves pictures through SaveScreenshot or
 * SaveDialogScreenshot, which print each written path to stdout.
 */
#include "screenshot_tool.h"

#include "template_dialog.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

bool SaveScreenshot(const QPixmap& picture, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool SaveDialogScreenshot(TemplateDialog& dialog, const QDir& folder, const QString& name) {
    dialog.Create();
    dialog.show();
    return SaveScreenshot(dialog.grab(), folder, name);
}

int RunScreenshotProgram(int argc, char** argv, const std::function<bool(const QDir&)>& shoot) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argc > 0 ? argv[0] : "screenshots");
        return 2;
    }
    // The platform plugin is chosen when QApplication is built, so offscreen must be set before
    // it; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder with any missing parents and also succeeds when it exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    return shoot(folder) ? 0 : 1;
}
