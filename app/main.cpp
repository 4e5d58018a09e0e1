// vrq-remote [SETTINGS-FILE]
// vrq-remote --help | --version
//
// The remote control for VR-QXXPLK/SLK cameras. Started under the name
// "service bench unlocked" (a copy or a symbolic link) it offers the service
// commands too.
#include "app_icon.h"
#include "diagnostic_categories.h"
#include "audit_log.h"
#include "main_frame.h"
#include "prompts.h"
#include "qt_prompts.h"
#include "remote_command_line.h"
#include "remote_app.h"
#include "version_info.h"
#include "wire_trace_file.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kExitBadCommandLine = 2;

const char* const kUsage =
    "usage: vrq-remote [SETTINGS-FILE]\n"
    "       vrq-remote --help | --version\n"
    "\n"
    "The remote control for VR-QXXPLK/SLK Camera Link cameras: reads a camera's\n"
    "settings, changes them and keeps them in settings files. It starts with the\n"
    "communication selection dialog; SETTINGS-FILE (a .H57 file) is opened once the\n"
    "connection is chosen.\n"
    "\n"
    "Options:\n"
    "  --help      show this text\n"
    "  --version   show the program's version\n"
    "Qt's own options (for example -platform offscreen) are accepted as well;\n"
    "-- ends the options (vrq-remote -- -odd-name.H57).\n"
    "\n"
    "Environment:\n"
    "  VRQ_COM<n>     the serial device of COM n (1 to 10), for example\n"
    "                 VRQ_COM1=/dev/ttyUSB0 or socket://HOST:PORT or\n"
    "                 rfc2217://HOST:PORT; otherwise the profile's [Ports] entry\n"
    "                 COM<n>, else /dev/ttyS<n-1>\n"
    "  CLSERIALPATH   folders (colon-separated) searched for a Camera Link serial\n"
    "                 library named without a folder\n"
    "  VRQ_TRACE      a file that receives every byte sent to and received from\n"
    "                 the camera, with time stamps (appended)\n"
    "  VRQ_AUDIT      where every write to a camera is recorded: a file, off or\n"
    "                 journal (default $XDG_STATE_HOME/vrq-remote/audit.jsonl)\n"
    "  XDG_CONFIG_HOME\n"
    "                 the profile's folder (default ~/.config)\n"
    "  LC_ALL, LC_MESSAGES, LANG\n"
    "                 a value starting with \"ja\" shows the service dialogs in\n"
    "                 Japanese\n"
    "See vrq-remote(1) for more.\n";

} // namespace

int main(int argc, char** argv) {
    // Read before Qt starts: --help, --version and a wrong option need no display.
    RemoteCommandLine line;
    if (const std::string problem = ParseRemoteCommandLine(argc, argv, line); !problem.empty()) {
        std::fprintf(stderr,
                     "vrq-remote: %s\nusage: vrq-remote [SETTINGS-FILE]\n"
                     "Run 'vrq-remote --help' for the options.\n",
                     problem.c_str());
        return kExitBadCommandLine;
    }
    if (line.help) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (line.version) {
        std::printf("%s\n", VersionText("vrq-remote").c_str());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norvane.vrq_remote"));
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
    // VRQ_DEBUG=CATEGORY,...: the diagnostic log, also into the trace file.
    const DiagnosticCategories diagnostics(trace.Fd());
    // Every write to a camera is recorded where VRQ_AUDIT says.
    AuditLog::Start("vrq-remote", ReleaseText());
    int status = 0;
    if (theApp.InitInstance(options)) {
        prompts.SetFallbackOwner(theApp.MainFrame());
        status = application.exec();
    }
    const int startupStatus = theApp.ExitInstance();
    InstallPrompts(nullptr);
    return startupStatus != 0 ? startupStatus : status;
}
