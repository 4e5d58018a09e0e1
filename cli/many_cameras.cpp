#include "many_cameras.h"

#include "camera_model.h"
#include "camera_unit.h"
#include "connection.h"
#include "json_writer.h"
#include "user_notifier.h"

#include <cstdio>
#include <cstdlib>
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

struct CameraRun {
    DeviceChoice device;
    int status = kExitFailed;
    int code = 0; // the camera unit's last error code after a failure
    std::string output;
    std::unique_ptr<CameraNotifier> notifier;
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

void RunOne(const Options& options, const Command& command, CameraRun& run) {
    InstallThreadNotifier(run.notifier.get());
    CCameraUnit camera;
    camera.BuildTable();
    camera.ResetAllValues();
    Command own = command;
    own.progress = false;
    if (own.verb == Command::Verb::Save) {
        own.path += SaveFileName(run.device.Name());
    }
    {
        Connection connection(camera);
        run.status = connection.Open(options.ForDevice(run.device));
        if (run.status == kExitDone) {
            CapturedOutput output;
            if (!output.File()) {
                CurrentNotifier().ShowError("cannot keep the camera's output in memory", {});
                run.status = kExitFailed;
            } else {
                run.status = RunCommand(own, camera, output.File());
                run.output = output.Text();
            }
        }
    }
    run.code = run.status == kExitDone ? 0 : camera.LastError();
    InstallThreadNotifier(nullptr);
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
    if (run.status == kExitDone) {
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

int RunOnEveryCamera(const Options& options, const Command& command) {
    std::vector<CameraRun> runs(options.devices.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].device = options.devices[i];
        runs[i].notifier = std::make_unique<CameraNotifier>(runs[i].device.Name(), options.verbose);
    }
    {
        std::vector<std::jthread> threads;
        threads.reserve(runs.size());
        for (CameraRun& run : runs) {
            threads.emplace_back([&options, &command, &run] { RunOne(options, command, run); });
        }
    }
    int failed = 0;
    std::string failures;
    for (const CameraRun& run : runs) {
        if (options.json) {
            PrintJsonLine(run);
        } else {
            PrintPrefixed(run.device.Name(), run.output);
        }
        std::fputs(run.notifier->Complaints().c_str(), stderr);
        if (run.status != kExitDone) {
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
    return kExitDone;
}
