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
#include "screenshot_tool.h"
#include "vrqxxslk_view.h"

#include <QDir>

namespace {

bool RenderPanel(int model, const QDir& out) {
    CameraModel = model;
    theCamera.BuildTable(model);
    theCamera.ResetAllValues();
    // Nothing is written to the profile; an empty one gives serial "0000000".
    ProfileStore profile(std::string{});
    CameraPanelDocument document;
    CVRQXXSLKView view(document, profile);
    document.AddView(&view);
    view.OnInitialUpdate();
    view.setAutoFillBackground(true);
    view.resize(view.sizeHint());
    view.show();
    return SaveScreenshot(view.grab(), out, QStringLiteral("panel_model%1.png").arg(model));
}

} // namespace

int main(int argc, char** argv) {
    return RunScreenshotProgram(argc, argv, [](const QDir& out) {
        bool ok = true;
        for (int model : {0, 4}) {
            ok = RenderPanel(model, out) && ok;
        }
        return ok;
    });
}
