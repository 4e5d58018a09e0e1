// vrq-panel-screenshots OUTDIR
//
// Renders the camera control panel, on its own without the main window, as
// it stands after its initial update with every parameter at its default, to
// PNG files in OUTDIR (created when missing): panel_model0.png for the
// VR-Q410PLK/SLK and panel_model4.png for the VR-Q440PLK/SLK, whose fixed
// shutter speeds, 2xACCEL and gain scale differ. No camera is needed. Runs on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise. Exit status 0
// when every file was written, 1 otherwise, 2 for a wrong command line.

#include "camera_model.h"
#include "camera_panel_document.h"
#include "camera_unit.h"
#include "profile_store.h"
#include "vrqxxslk_view.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

namespace {

bool RenderPanel(int model, const QDir& out) {
    CameraModel = model;
    theCamera.BuildTable();
    for (int i = 0; i < kParamCount; ++i) {
        theCamera.ResetValue(i);
    }
    // Nothing is written to the profile; an empty one gives serial "0000000".
    ProfileStore profile(std::string{});
    CameraPanelDocument document;
    CVRQXXSLKView view(document, profile);
    document.AddView(&view);
    view.OnInitialUpdate();
    view.setAutoFillBackground(true);
    view.resize(view.sizeHint());
    view.show();
    const QString path = out.filePath(QStringLiteral("panel_model%1.png").arg(model));
    if (!view.grab().save(path)) {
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
    for (int model : {0, 4}) {
        ok = RenderPanel(model, out) && ok;
    }
    return ok ? 0 : 1;
}
