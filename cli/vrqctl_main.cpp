// vrqctl: the camera's register traffic from a terminal, over the same core as
// the desktop application. `vrqctl --help` describes the command line.
//
// Exit status: 0 done, 1 the camera or a file failed (the reason is on
// standard error), 2 the command line is wrong.
#include "camera_model.h"
#include "camera_unit.h"
#include "commands.h"
#include "connection.h"
#include "many_cameras.h"
#include "options.h"
#include "stderr_notifier.h"
#include "tracing_channel.h"
#include "version_info.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Output that never arrived is a failure too: `vrqctl read-all > file` on a
// full disk must not look like success.
int CheckedOutput(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vrqctl: cannot write the output: %s\n", std::strerror(errno));
        return kExitFailed;
    }
    return status;
}

// `save DIR/` (or the name of a folder) saves into that folder, into a file
// named after the camera's device.
bool NamesAFolder(const std::string& path) {
    std::error_code ignored;
    return (!path.empty() && path.back() == '/') || std::filesystem::is_directory(path, ignored);
}

std::string OnlyDeviceName(const Options& options) {
    if (!options.devices.empty()) {
        return options.devices.front().Name();
    }
    return options.simulate ? "simulated" : "COM1";
}

int Run(const Options& options) {
    CameraModel = options.model;
    theCamera.BuildTable();
    for (int index = 0; index < kParamCount; ++index) {
        theCamera.ResetValue(index);
    }
    Command command;
    if (const int status = PrepareCommand(options.command, options.json, command);
        status != kExitDone) {
        return status;
    }
    // The trace's lines and a bar redrawn in place cannot share one terminal.
    command.progress = !options.trace && ::isatty(STDERR_FILENO) == 1;
    if (!command.NeedsCamera()) {
        return RunCommand(command);
    }
    if (command.verb == Command::Verb::Save && NamesAFolder(command.path)) {
        if (command.path.back() != '/') {
            command.path += '/';
        }
        if (!options.SeveralCameras()) {
            command.path += SaveFileName(OnlyDeviceName(options));
        }
    }
    if (options.SeveralCameras()) {
        if (command.verb == Command::Verb::Save && !NamesAFolder(command.path)) {
            return UsageError("with several cameras, save takes a folder: save DIR/", "save DIR/");
        }
        return RunOnEveryCamera(options, command);
    }
    TracingChannel tracing(STDERR_FILENO);
    if (options.trace) {
        theCamera.TraceChannel(&tracing);
    }
    Connection connection;
    int status = connection.Open(options);
    if (status == kExitDone) {
        status = RunCommand(command);
    }
    theCamera.TraceChannel(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string problem = ParseOptions(argc, argv, options); !problem.empty()) {
        return UsageError(problem);
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return CheckedOutput(kExitDone);
    }
    if (options.version) {
        std::printf("%s\n", VersionText("vrqctl").c_str());
        return CheckedOutput(kExitDone);
    }
    StderrNotifier notifier(options.verbose);
    InstallNotifier(&notifier);
    const int status = Run(options);
    InstallNotifier(nullptr);
    return CheckedOutput(status);
}
