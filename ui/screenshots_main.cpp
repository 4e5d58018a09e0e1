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
#include "screenshot_tool.h"
#include "template_form.h"

#include <QDir>
#include <QPixmap>

int main(int argc, char** argv) {
    return RunScreenshotProgram(argc, argv, [](const QDir& out) {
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
            ok = SaveScreenshot(form.grab(), out, name) && ok;
        }
        return SaveScreenshot(AppIconPixmap(48), out, QStringLiteral("icon_128.png")) && ok;
    });
}
