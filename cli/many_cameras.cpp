#include "many_cameras.h"

#include "ascii_text.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "connection.h"
#include "json_writer.h"
#include "model_detection.h"
#include "user_notifier.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What one camera's run shows, kept until the run is over so that the lines
// of cameras at work at the same time do not mix.
class CameraNotifier final : public UserNotifier {
public:
    CameraNotifier(std::string device, bool verbose)
        : m_device(std::move(device)), m_verbose(verbose) {}

    void ShowError(const std::string& text, const std::string& detail) override {
        m_message = text;
        m_detail = detail;
        Complain(text);
        if (!detail.empty()) {
            m_complaints += "  " + detail + "\n";
        }
    }
    void ShowBoardMessage(const std::string& text, const std::string& caption) override {
        Complain(caption + ": " + text);
    }
    void SetStatusText(const std::string& text) override {
        if (m_verbose) {
            std::fprintf(stderr, "vrqctl: %s: %s\n", m_device.c_str(), text.c_str());
        }
    }
    bool HasMainWindow() const override { return false; }

    const std::string& Complaints() const { return m_complaints; }
    const std::string& Message() const { return m_message; }
    const std::string& Detail() const { return m_detail; }

private:
    void Complain(const std::string& text) {
        std::string indented;
        for (char c : text) {
            indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
        }
        m_complaints += "vrqctl: " + m_device + ": " + indented + "\n";
    }

    std::string m_device;
    bool m_verbose;
    std::string m_complaints;
    std::string m_message;
    std::string m_detail;
};

// One camera of the run: its own camera unit, line and notifier. The line
// closes before the camera unit goes.
struct CameraRun {
    DeviceChoice device;
    std::unique_ptr<CameraNotifier> notifier;
    std::unique_ptr<CCameraUnit> camera;
    std::unique_ptr<Connection> connection;
    int status = kExitFailed;
    int code = 0;   // the camera unit's last error code after a failure
    int model = -1; // the model the camera reports
    std::string modelName;
    std::string output;

    void Failed() {
        status = kExitFailed;
        code = camera ? camera->LastError() : 0;
    }
};

// Everything a command printed, caught in memory.
class CapturedOutput {
public:
    CapturedOutput() : m_file(::open_memstream(&m_buffer, &m_size)) {}
    ~CapturedOutput() {
        Close();
        std::free(m_buffer);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::FILE* File() const { return m_file; }
    std::string Text() {
        Close();
        return m_buffer ? std::string(m_buffer, m_size) : std::string();
    }

private:
    void Close() {
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }

    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file;
};

// Opens the camera's line and, with `detect`, reads the model it reports.
void Connect(const Options& options, bool detect, int model, CameraRun& run) {
    InstallThreadNotifier(run.notifier.get());
    run.camera = std::make_unique<CCameraUnit>();
    run.camera->BuildTable(model);
    run.camera->ResetAllValues();
    run.connection = std::make_unique<Connection>(*run.camera);
    run.status = run.connection->Open(options.ForDevice(run.device));
    if (run.status == kExitDone && detect) {
        if (ReadModelName(*run.camera, run.modelName) < 0) {
            run.camera->ShowLastError();
            run.Failed();
        } else if ((run.model = MatchModelName(run.modelName)) < 0) {
            CurrentNotifier().ShowError("the camera reports the model name '" +
                                            Printable(run.modelName) +
                                            "', which is no model known here; give the model "
                                            "with --model N (see vrqctl --help)",
                                        {});
            run.Failed();
        }
    } else if (run.status != kExitDone) {
        run.Failed();
    }
    InstallThreadNotifier(nullptr);
}

void RunCommandOn(const Command& command, int model, CameraRun& run) {
    InstallThreadNotifier(run.notifier.get());
    run.camera->BuildTable(model);
    run.camera->ResetAllValues();
    Command own = command;
    own.progress = false;
    if (own.verb == Command::Verb::Save ||
        (own.verb == Command::Verb::Diff && NamesAFolder(own.path))) {
        own.path += SaveFileName(run.device.Name());
    }
    CapturedOutput output;
    if (!output.File()) {
        CurrentNotifier().ShowError("cannot keep the camera's output in memory", {});
        run.status = kExitFailed;
    } else {
        run.status = RunCommand(own, *run.camera, output.File());
        run.output = output.Text();
    }
    if (run.status != kExitDone && run.status != kExitDiffers) {
        run.Failed();
    }
    InstallThreadNotifier(nullptr);
}

// Runs `work` on every camera still in the race, each on a thread of its own.
template <typename Work> void OnEveryCamera(std::vector<CameraRun>& runs, Work work) {
    std::vector<std::jthread> threads;
    threads.reserve(runs.size());
    for (CameraRun& run : runs) {
        if (run.status == kExitDone) {
            threads.emplace_back([&work, &run] { work(run); });
        }
    }
}

// The one model that every camera reported, or -1 (after saying which
// cameras differ) when they disagree.
int CommonModel(const std::vector<CameraRun>& runs) {
    int model = -1;
    bool differ = false;
    for (const CameraRun& run : runs) {
        if (run.status == kExitDone) {
            differ = differ || (model >= 0 && run.model != model);
            model = model < 0 ? run.model : model;
        }
    }
    if (!differ) {
        return model;
    }
    std::string list;
    for (const CameraRun& run : runs) {
        if (run.status == kExitDone) {
            list +=
                (list.empty() ? "" : ", ") + run.device.Name() + " " + ModelDisplayName(run.model);
        }
    }
    std::fprintf(stderr,
                 "vrqctl: the cameras report different models (%s); one command line carries "
                 "one model's settings: give the model with --model N, or name the cameras of "
                 "one model\n",
                 list.c_str());
    return -1;
}

void PrintPrefixed(const std::string& device, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::printf("%s: %s\n", device.c_str(), text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// {"device": ..., "ok": ..., "result": the command's own JSON document or
// null, "error": null or {"code", "message", "detail"}} on one line.
void PrintJsonLine(const CameraRun& run) {
    std::string result = run.output;
    while (!result.empty() && (result.back() == '\n' || result.back() == ' ')) {
        result.pop_back();
    }
    JsonWriter error;
    if (run.status != kExitFailed) {
        error.Null();
    } else {
        error.BeginObject().Key("code").Integer(run.code);
        error.Key("message").String(run.notifier->Message());
        error.Key("detail").String(run.notifier->Detail()).EndObject();
    }
    std::printf("{\"device\":%s,\"ok\":%s,\"result\":%s,\"error\":%s}\n",
                JsonQuoted(run.device.Name()).c_str(), run.status == kExitDone ? "true" : "false",
                result.empty() ? "null" : result.c_str(), error.Text().c_str());
}

} // namespace

bool NamesAFolder(const std::string& path) {
    std::error_code ignored;
    return (!path.empty() && path.back() == '/') || std::filesystem::is_directory(path, ignored);
}

std::string SaveFileName(const std::string& device) {
    std::string name;
    for (char c : device) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name += kept ? c : '_';
    }
    const std::size_t first = name.find_first_not_of('_');
    return (first == std::string::npos ? std::string("camera") : name.substr(first)) + ".H57";
}

int RunOnEveryCamera(const Options& options, Command command,
                     const std::function<int(int model, Command& command)>& prepareFor) {
    std::vector<CameraRun> runs(options.devices.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].device = options.devices[i];
        runs[i].notifier = std::make_unique<CameraNotifier>(runs[i].device.Name(), options.verbose);
        runs[i].status = kExitDone;
    }
    // A raw message is the caller's own; no model plays a part in it.
    const bool detect = !options.model && command.verb != Command::Verb::Raw;
    // The model the command line was checked against, until the cameras tell theirs.
    int model = CameraModel;
    OnEveryCamera(runs, [&](CameraRun& run) { Connect(options, detect, model, run); });
    const bool anyConnected = std::any_of(
        runs.begin(), runs.end(), [](const CameraRun& run) { return run.status == kExitDone; });
    if (detect && anyConnected) {
        model = CommonModel(runs);
        if (model < 0) {
            return kExitFailed;
        }
        if (const int status = prepareFor(model, command); status != kExitDone) {
            return status;
        }
    }
    OnEveryCamera(runs, [&](CameraRun& run) { RunCommandOn(command, model, run); });

    int failed = 0;
    int differ = 0;
    std::string failures;
    for (const CameraRun& run : runs) {
        if (options.json) {
            PrintJsonLine(run);
        } else {
            PrintPrefixed(run.device.Name(), run.output);
        }
        std::fputs(run.notifier->Complaints().c_str(), stderr);
        differ += run.status == kExitDiffers ? 1 : 0;
        if (run.status == kExitFailed) {
            ++failed;
            failures += (failures.empty() ? "" : ", ") + run.device.Name() +
                        (run.code > 0 ? " (error " + std::to_string(run.code) + ")" : "");
        }
    }
    if (failed > 0) {
        std::fprintf(stderr, "vrqctl: %d of %zu cameras failed: %s\n", failed, runs.size(),
                     failures.c_str());
        return kExitFailed;
    }
    return differ > 0 ? kExitDiffers : kExitDone;
}
