// vrq-app-screenshots OUTDIR
//
// Renders the application shell's windows as a user first sees them to PNG
// files in OUTDIR (created when missing), without a display and without a
// camera: comm_select.png (the communication selection dialog),
// serial_port.png (the serial port dialog preset to COM2 at 19200 baud),
// about.png (the About box), main_frame.png (the main window with the panel
// of a VR-Q410PLK/SLK), interface_menu.png and interface_menu_service.png
// (the Interface menu of the ordinary and of the service build). Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise. Exit status 0
// when every file was written, 1 otherwise, 2 for a wrong command line.

#include "about_dlg.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "comm_select_dlg.h"
#include "main_frame.h"
#include "pane_status_bar.h"
#include "profile_store.h"
#include "screenshot_tool.h"
#include "serial_port_dlg.h"
#include "vrqxxlk_doc.h"
#include "vrqxxslk_view.h"

#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The main window of an ordinary or a service build with the panel in it.
bool ShootFrame(const std::string& executable, const QDir& out, const QString& frameName,
                const QString& menuName, ProfileStore& profile) {
    CVRQXXLKDoc document;
    CMainFrame frame(executable);
    if (frame.OnCreate() != 0) {
        std::fprintf(stderr, "cannot create the main window\n");
        return false;
    }
    auto* view = new CVRQXXSLKView(document, profile, &frame);
    frame.setCentralWidget(view);
    document.AddView(view);
    view->OnInitialUpdate();
    frame.show();
    frame.StatusPanes().SetMessage("Ready");
    frame.StatusPanes().UpdatePanes();
    bool ok = frameName.isEmpty() || SaveScreenshot(frame.grab(), out, frameName);
    QMenu* interface = frame.Popup(1);
    interface->adjustSize();
    ok = SaveScreenshot(interface->grab(), out, menuName) && ok;
    document.RemoveView(view);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return RunScreenshotProgram(argc, argv, [](const QDir& out) {
        bool ok = true;
        {
            CCommSelectDlg dialog;
            ok = SaveDialogScreenshot(dialog, out, QStringLiteral("comm_select.png")) && ok;
        }
        {
            CSerialPortDlg dialog;
            dialog.m_nPort = 2;
            dialog.m_nBaudRate = 19200;
            ok = SaveDialogScreenshot(dialog, out, QStringLiteral("serial_port.png")) && ok;
        }
        {
            CAboutDlg dialog;
            ok = SaveDialogScreenshot(dialog, out, QStringLiteral("about.png")) && ok;
        }
        CameraModel = 0;
        theCamera.BuildTable(CameraModel);
        theCamera.ResetAllValues();
        const QTemporaryDir folder;
        ProfileStore profile(folder.filePath(QStringLiteral("profile.ini")).toStdString());
        ok = ShootFrame("vrq-remote", out, QStringLiteral("main_frame.png"),
                        QStringLiteral("interface_menu.png"), profile) &&
             ok;
        return ShootFrame("service bench unlocked", out, QString(),
                          QStringLiteral("interface_menu_service.png"), profile) &&
               ok;
    });
}
