// vrq-remote [SETTINGS-FILE]
//
// The remote control for VR-QXXPLK/SLK cameras. Started under the name
// "service bench unlocked" (a copy or a symbolic link) it offers the service
// commands too.
#include "app_icon.h"
#include "main_frame.h"
#include "prompts.h"
#include "qt_prompts.h"
#include "remote_app.h"
#include "wire_trace_file.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("vrq-remote"));
    QApplication::setWindowIcon(AppIcon());
    QtPrompts prompts;
    InstallPrompts(&prompts);

    // Qt has taken its own options out of argv by now.
    StartupOptions options;
    options.executablePath = argc > 0 ? argv[0] : "";
    for (int i = 1; i < argc; ++i) {
        options.arguments.emplace_back(argv[i]);
    }
    // VRQ_TRACE=FILE: every byte on the camera's line, appended to FILE.
    const WireTraceFile trace(std::getenv("VRQ_TRACE"));
    if (!trace.Problem().empty()) {
        std::fprintf(stderr, "vrq-remote: %s\n", trace.Problem().c_str());
    }
    int status = 0;
    if (theApp.InitInstance(options)) {
        prompts.SetFallbackOwner(theApp.MainFrame());
        status = application.exec();
    }
    const int startupStatus = theApp.ExitInstance();
    InstallPrompts(nullptr);
    return startupStatus != 0 ? startupStatus : status;
}
