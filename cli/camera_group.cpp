/*
 * Runs one command on a group of cameras at once. CameraGroup makes one CameraRun per device, or
 * one default run; Open connects every run in parallel and checks that the reported models agree.
 * Run then clears each open run's outcome and runs the command on every open camera, each with its
 * own CCameraUnit. Each run's CameraNotifier gathers what its thread shows as complaint text, and
 * Fail turns what the notifier holds into the run's failure.
 */
#include "camera_group.h"

#include "ascii_text.h"
#include "camera_answer.h"
#include "camera_model.h"
#include "captured_output.h"
#include "many_cameras.h"
#include "model_detection.h"
#include "tracing_channel.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// While one lives, the camera's notifier takes what its thread shows.
class ThreadNotifierScope {
public:
    // Installing on construction and clearing on destruction binds the notifier to this thread for
    // the scope; a copy would clear it twice.
    explicit ThreadNotifierScope(UserNotifier& notifier) { InstallThreadNotifier(&notifier); }
    ~ThreadNotifierScope() { InstallThreadNotifier(nullptr); }
    ThreadNotifierScope(const ThreadNotifierScope&) = delete;
    ThreadNotifierScope& operator=(const ThreadNotifierScope&) = delete;
};

// Opens the camera's line and, with `detect`, reads the model it reports.
void Connect(bool detect, TracingChannel* tracing, CameraRun& run) {
    ThreadNotifierScope scope(*run.notifier);
    run.camera = std::make_unique<CCameraUnit>();
    run.camera->BuildTable(CameraModel);
    run.camera->ResetAllValues();
    if (tracing) {
        run.camera->TraceChannel(tracing);
    }
    run.connection = std::make_unique<Connection>(*run.camera);
    if (run.connection->Open(run.options) != kExitDone) {
        run.Fail(run.camera->LastError());
        return;
    }
    if (detect) {
        std::string modelName;
        // A negative result means the read failed; the error is shown first so that the notifier
        // holds it when Fail takes the failure.
        if (ReadModelName(*run.camera, modelName) < 0) {
            run.camera->ShowLastError();
            run.Fail(run.camera->LastError());
            return;
        }
        if ((run.model = MatchModelName(modelName)) < 0) {
            CurrentNotifier().ShowError("the camera reports the model name '" +
                                            Printable(modelName) +
                                            "', which is no model known here; give the model "
                                            "with --model N (see vrqctl --help)",
                                        {});
            run.Fail(kCodeModel);
            return;
        }
    }
    // open is set only here, so any failed step leaves the run closed, and later Run calls skip
    // it.
    run.open = true;
}

void RunCommandOn(const Command& command, CameraRun& run) {
    ThreadNotifierScope scope(*run.notifier);
    run.output.clear();
    // The table and values are reset before every command, so each batch line starts from the
    // defaults, not from the previous line's values.
    run.camera->BuildTable(CameraModel);
    run.camera->ResetAllValues();
    CapturedOutput output;
    if (!output.File()) {
        CurrentNotifier().ShowError("cannot keep the camera's output in memory", {});
        run.Fail(kCodeSystem);
        return;
    }
    Command own = command;
    // A folder that save or diff names holds each camera's own file.
    if ((own.verb == Command::Verb::Save || own.verb == Command::Verb::Diff) && !own.path.empty() &&
        own.path.back() == '/') {
        own.path += SaveFileName(run.name);
    }
    run.outcome = RunCommand(own, *run.camera, output.File());
    run.output = output.Text();
    if (!run.outcome.Ok()) {
        run.Fail(run.outcome.code);
    }
}

// Runs `work` on every camera that is `open`, each on a thread of its own;
// one camera alone works on the calling thread. A camera whose thread cannot
// be started fails alone, with the system's reason.
template <typename Work> void OnEveryCamera(std::vector<CameraRun>& runs, Work work) {
    if (runs.size() == 1) {
        if (runs.front().open) {
            work(runs.front());
        }
        return;
    }
    // The jthreads join when this vector is destroyed on return, so the function returns only
    // after every started camera has finished, which keeps the captured work and run alive for
    // each thread.
    std::vector<std::jthread> threads;
    threads.reserve(runs.size());
    for (CameraRun& run : runs) {
        if (!run.open) {
            continue;
        }
        try {
            threads.emplace_back([&work, &run] { work(run); });
        } catch (const std::system_error& error) {
            run.notifier->ShowError(
                std::string("cannot start a thread for this camera: ") + error.what(), {});
            run.Fail(kCodeSystem);
            run.open = false;
        }
    }
}

} // namespace

void CameraNotifier::ShowError(const std::string& text, const std::string& detail) {
    m_shown.Note(text, detail);
    Complain(text);
    if (!detail.empty()) {
        m_complaints += "  " + detail + "\n";
    }
}

void CameraNotifier::ShowBoardMessage(const std::string& text, const std::string& caption) {
    Complain(caption + ": " + text);
}

void CameraNotifier::SetStatusText(const std::string& text) {
    if (m_verbose) {
        std::fprintf(stderr, "vrqctl: %s: %s\n", m_device.c_str(), text.c_str());
    }
}

// Every line after the first is indented by two spaces under the prefix: "a\nb" on COM2 gives
// "vrqctl: COM2: a\n  b\n".
void CameraNotifier::Complain(const std::string& text) {
    std::string indented;
    for (char c : text) {
        indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
    }
    m_complaints += "vrqctl: " + m_device + ": " + indented + "\n";
}

std::string SaveFileName(const std::string& device) {
    std::string name;
    for (char c : device) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name += kept ? c : '_';
    }
    // Leading underscores are dropped; a name with nothing else left becomes camera.H57.
    const std::size_t first = name.find_first_not_of('_');
    return (first == std::string::npos ? std::string("camera") : name.substr(first)) + ".H57";
}

CameraRun::CameraRun(Options own, std::string deviceName)
    : options(std::move(own)), name(std::move(deviceName)),
      notifier(std::make_unique<CameraNotifier>(name, options.verbose)) {}

Json CameraRun::Answer() const {
    return CameraAnswer(name, outcome, failure);
}

void CameraRun::Fail(int code) {
    // The first failed outcome is kept; a later Fail only takes a new failure from the notifier.
    if (outcome.Ok()) {
        outcome = CommandOutcome::Failed(kExitFailed, code);
    }
    failure = notifier->TakeFailure(code);
}

CameraGroup::CameraGroup(const Options& options) {
    if (options.devices.empty()) {
        // With no device named, one run is made for COM1, or for simulated.
        m_runs.emplace_back(options, options.simulate ? "simulated" : "COM1");
    }
    for (const DeviceChoice& device : options.devices) {
        m_runs.emplace_back(options.ForDevice(device), device.Name());
    }
    if (options.trace) {
        m_tracing = std::make_unique<TracingChannel>(STDERR_FILENO);
    }
}

CameraGroup::~CameraGroup() {
    // Clearing the runs in the body destroys every camera before any member, m_tracing included,
    // is destroyed.
    m_runs.clear();
}

std::optional<int> CameraGroup::Open(bool detect) {
    for (CameraRun& run : m_runs) {
        // Each run is marked open so that OnEveryCamera visits it; the work clears open, and
        // Connect sets it again only on success.
        run.open = true;
    }
    TracingChannel* tracing = m_tracing.get();
    OnEveryCamera(m_runs, [&](CameraRun& run) {
        run.open = false;
        Connect(detect, tracing, run);
    });
    int model = -1;
    bool differ = false;
    for (const CameraRun& run : m_runs) {
        // Only open runs count, and only when detecting: the first model found is the reference
        // and any other sets differ; without detect, model stays -1.
        if (run.open && detect) {
            differ = differ || (model >= 0 && run.model != model);
            model = model < 0 ? run.model : model;
        }
    }
    if (!differ) {
        return model;
    }
    std::string list;
    for (const CameraRun& run : m_runs) {
        if (run.open) {
            list += (list.empty() ? "" : ", ") + run.name + " " + ModelDisplayName(run.model);
        }
    }
    const std::string message =
        "the cameras report different models (" + list +
        "); one command line carries one model's settings: give the model with --model N, or "
        "name the cameras of one model";
    std::fprintf(stderr, "vrqctl: %s\n", message.c_str());
    // The disagreement concerns the group, so its JSON answer has a null device and is printed
    // once.
    if (m_runs.front().options.json) {
        PrintAnswer(CameraAnswer(std::nullopt, CameraError{kCodeModel, message, {}}));
    }
    return std::nullopt;
}

void CameraGroup::Run(const Command& command) {
    for (CameraRun& run : m_runs) {
        if (run.open) {
            run.outcome = {};
            run.failure = {};
        }
    }
    OnEveryCamera(m_runs, [&command](CameraRun& run) { RunCommandOn(command, run); });
}
