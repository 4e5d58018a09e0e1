// vrqctl: the camera's register traffic from a terminal, over the same core as
// the desktop application. `vrqctl --help` describes the command line.
//
// Exit status: 0 done, 1 the camera or a file failed (the reason is on
// standard error), 2 the command line is wrong.
#include "ascii_text.h"
#include "audit_command.h"
#include "audit_log.h"
#include "camera_answer.h"
#include "camera_group.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "com_port_profile.h"
#include "commands.h"
#include "connection.h"
#include "device_identity.h"
#include "early_failure.h"
#include "line_command.h"
#include "many_cameras.h"
#include "model_detection.h"
#include "options.h"
#include "profile_store.h"
#include "stderr_notifier.h"
#include "tracing_channel.h"
#include "user_profile_path.h"
#include "version_info.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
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

// The model whose table a command is checked against before the camera has
// told its own (and the one that commands without a camera use).
constexpr int kModelBeforeDetection = 0;

void BuildTableFor(int model) {
    CameraModel = model;
    theCamera.BuildTable(model);
    for (int index = 0; index < kParamCount; ++index) {
        theCamera.ResetValue(index);
    }
}

int DetectModel(const Options& options, int& model, int& code) {
    std::string name;
    if (ReadModelName(theCamera, name) < 0) {
        theCamera.ShowLastError();
        code = theCamera.LastError();
        return kExitFailed;
    }
    model = MatchModelName(name);
    if (model < 0) {
        CurrentNotifier().ShowError("the camera reports the model name '" + Printable(name) +
                                        "', which is no model known here; give the model with "
                                        "--model N (see vrqctl --help)",
                                    {});
        code = kCodeModel;
        return kExitFailed;
    }
    if (options.verbose) {
        std::fprintf(stderr, "vrqctl: the camera reports %s: model %d\n", name.c_str(), model);
    }
    return kExitDone;
}

// COM numbers resolve through the user's profile as they do in the desktop
// application, for as long as this object lives.
class ComPortProfile {
public:
    ComPortProfile() : m_profile(UserProfilePath()) { InstallComPortProfile(&m_profile); }
    ~ComPortProfile() { InstallComPortProfile(nullptr); }
    ComPortProfile(const ComPortProfile&) = delete;
    ComPortProfile& operator=(const ComPortProfile&) = delete;

private:
    ProfileStore m_profile;
};

// The model whose table the command line is checked against before the
// camera is open. With --model auto the camera's own model is known only
// then, so a parameter of get or set is refused beforehand only when no
// model's table takes it.
int ModelToCheckFirst(const Options& options) {
    if (options.model) {
        return *options.model;
    }
    const std::string& verb = options.command.front();
    if (verb == "get" || verb == "set") {
        QuietUsageErrors quiet;
        for (int model = 0; model < kModelCount; ++model) {
            BuildTableFor(model);
            Command command;
            if (PrepareCommand(options.command, options.json, command) == kExitDone) {
                return model;
            }
        }
    }
    return kModelBeforeDetection;
}

std::string OnlyDeviceName(const Options& options) {
    if (!options.devices.empty()) {
        return options.devices.front().Name();
    }
    return options.simulate ? "simulated" : "COM1";
}

// `save DIR/` (or the name of a folder) saves into that folder, into a file
// named after the camera's device; `diff DIR/` compares with that file. With
// one camera the file is named here, with several each camera names its own.
int PlaceSaveFile(const Options& options, Command& command) {
    if (command.verb != Command::Verb::Save && command.verb != Command::Verb::Diff) {
        return kExitDone;
    }
    if (!NamesAFolder(command.path)) {
        return options.SeveralCameras() && command.verb == Command::Verb::Save
                   ? Refuse("with several cameras, save takes a folder: save DIR/", "save DIR/")
                   : kExitDone;
    }
    if (command.path.back() != '/') {
        command.path += '/';
    }
    if (!options.SeveralCameras()) {
        command.path += SaveFileName(OnlyDeviceName(options));
    }
    return kExitDone;
}

// `words` checked against the table of `model` (when one is known) as the
// command to run.
int PrepareFor(const Options& options, int model, const std::vector<std::string>& words, bool json,
               Command& command) {
    if (model >= 0) {
        BuildTableFor(model);
    }
    const int status = PrepareCommand(words, json, command);
    command.verify = !options.noVerify;
    return status == kExitDone ? PlaceSaveFile(options, command) : status;
}

int RunOnOneCamera(const Options& options, Command command, StderrNotifier& notifier) {
    TracingChannel tracing(STDERR_FILENO);
    if (options.trace) {
        theCamera.TraceChannel(&tracing);
    }
    Connection connection;
    CommandOutcome outcome;
    std::optional<CameraError> refused; // the command line, checked again after the detection
    if (connection.Open(options) != kExitDone) {
        outcome = CommandOutcome::Failed(kExitFailed, theCamera.LastError());
    }
    // A raw message is the caller's own; no model plays a part in it.
    if (outcome.Ok() && !options.model && command.verb != Command::Verb::Raw) {
        int model = kModelBeforeDetection;
        int code = 0;
        if (DetectModel(options, model, code) != kExitDone) {
            outcome = CommandOutcome::Failed(kExitFailed, code);
        } else if (const int status =
                       PrepareFor(options, model, options.command, options.json, command);
                   status != kExitDone) {
            // Ranges and names differ between models: the command is checked
            // again against the camera's own.
            refused = LastEarlyFailure();
            outcome = CommandOutcome::Failed(status, refused->code);
        }
    }
    if (outcome.Ok()) {
        // The trace's lines and a bar redrawn in place cannot share one terminal.
        command.progress = !options.trace && ::isatty(STDERR_FILENO) == 1;
        outcome = RunCommand(command);
    }
    theCamera.TraceChannel(nullptr);
    if (options.json) {
        const CameraError failure = refused ? *refused : notifier.TakeFailure(outcome.code);
        PrintAnswer(CameraAnswer(OnlyDeviceName(options), outcome, failure));
    }
    return outcome.status;
}

int Run(const Options& options, StderrNotifier& notifier) {
    if (options.command.front() == "audit") {
        return RunAuditCommand(options.command, options.json);
    }
    if (options.command.front() == "line") {
        return RunLineCommand(options);
    }
    BuildTableFor(ModelToCheckFirst(options));
    Command command;
    if (const int status = PrepareCommand(options.command, options.json, command);
        status != kExitDone) {
        return RefusedEarly(options, status);
    }
    command.verify = !options.noVerify;
    std::unique_ptr<ComPortProfile> profile;
    if (command.verb == Command::Verb::Ports ||
        (command.NeedsCamera() && options.UsesComNumber())) {
        profile = std::make_unique<ComPortProfile>();
    }
    if (!command.NeedsCamera()) {
        const CommandOutcome outcome = RunCommand(command);
        if (options.json) {
            PrintAnswer(CameraAnswer(std::nullopt, outcome, notifier.TakeFailure(outcome.code)));
        }
        return outcome.status;
    }
    if (const std::string problem = MalformedDeviceProblem(options.devices); !problem.empty()) {
        return RefusedEarly(options, Refuse(problem));
    }
    if (options.SeveralCameras()) {
        if (const std::string problem = SameCameraTwiceProblem(options.devices); !problem.empty()) {
            return RefusedEarly(options, Refuse(problem));
        }
    }
    if (command.verb == Command::Verb::Batch) {
        Options batch = options;
        batch.json = true;
        return RunBatch(
            batch, stdin,
            [&options](int model, const std::vector<std::string>& words, Command& line) {
                return PrepareFor(options, model, words, true, line);
            });
    }
    if (const int status = PlaceSaveFile(options, command); status != kExitDone) {
        return RefusedEarly(options, status);
    }
    if (options.SeveralCameras()) {
        // With the model read from the cameras, the command is checked again
        // against the table of the model they report.
        return RunOnEveryCamera(
            options, command,
            [&options](int model, const std::vector<std::string>& words, Command& again) {
                return PrepareFor(options, model, words, options.json, again);
            });
    }
    return RunOnOneCamera(options, command, notifier);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string problem = ParseOptions(argc, argv, options); !problem.empty()) {
        return RefusedEarly(options, Refuse(problem));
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
    // Every write to a camera is recorded where VRQ_AUDIT says.
    AuditLog::Start("vrqctl", ReleaseText());
    const int status = Run(options, notifier);
    InstallNotifier(nullptr);
    return CheckedOutput(status);
}
