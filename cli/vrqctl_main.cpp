// vrqctl: the camera's register traffic from a terminal, over the same core as
// the desktop application. `vrqctl --help` describes the command line.
//
// Exit status: 0 done, 1 the camera or a file failed (the reason is on
// standard error), 2 the command line is wrong.
#include "camera_model.h"
#include "camera_unit.h"
#include "commands.h"
#include "connection.h"
#include "options.h"
#include "stderr_notifier.h"
#include "tracing_channel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    StderrNotifier notifier(options.verbose);
    InstallNotifier(&notifier);
    const int status = Run(options);
    InstallNotifier(nullptr);
    return CheckedOutput(status);
}
