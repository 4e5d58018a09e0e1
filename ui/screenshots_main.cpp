// vrq-screenshots OUTDIR
//
// Renders every dialog template that has controls to a PNG file in OUTDIR
// (created when missing), as the template builder lays it out, without a
// display: template_<id>_<language>.png, language "en" or "ja" (only the
// command menu, 138, has a Japanese template; the others are "en"), e.g.
// template_132_en.png, template_138_ja.png. It also writes the application
// icon as icon_128.png. Runs on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise. Exit status 0 when every file was written, 1 otherwise.

#include "app_icon.h"
#include "dialog_template.h"
#include "template_form.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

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
    const DialogTemplate* japanese = &CommandMenuTemplate(TemplateLanguage::Japanese);
    for (const DialogTemplate* dialog : AllDialogTemplates()) {
        if (dialog->controls.empty()) {
            continue;
        }
        TemplateForm form(*dialog);
        form.setAutoFillBackground(true);
        form.resize(form.sizeHint());
        form.show();
        const QString name =
            QStringLiteral("template_%1_%2.png")
                .arg(dialog->id)
                .arg(dialog == japanese ? QStringLiteral("ja") : QStringLiteral("en"));
        if (!form.grab().save(out.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
            ok = false;
        } else {
            std::printf("%s\n", qPrintable(out.filePath(name)));
        }
    }
    const QString icon = out.filePath(QStringLiteral("icon_128.png"));
    if (!AppIconPixmap(48).save(icon)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(icon));
        ok = false;
    } else {
        std::printf("%s\n", qPrintable(icon));
    }
    return ok ? 0 : 1;
}
