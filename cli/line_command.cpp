#include "line_command.h"

#include "ascii_text.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "commands.h"
#include "connection.h"
#include "device_identity.h"
#include "line_file.h"
#include "model_detection.h"
#include "user_notifier.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A camera that differs from the line file.
constexpr int kExitDiffers = 3;

constexpr const char* kSynopsis = "line check LINEFILE | line save LINEFILE DIR/";

// What one position's camera showed, kept for its line of output.
class PositionNotifier final : public UserNotifier {
public:
    void ShowError(const std::string& text, const std::string& detail) override {
        if (m_message.empty()) {
            m_message = detail.empty() ? text : text + " (" + detail + ")";
        }
    }
    void ShowBoardMessage(const std::string& text, const std::string& caption) override {
        ShowError(caption + ": " + text, {});
    }
    void SetStatusText(const std::string&) override {}
    bool HasMainWindow() const override { return false; }

    const std::string& Message() const { return m_message; }

private:
    std::string m_message;
};

enum class State { Ok, Model, Replaced, Unreachable };

struct PositionRun {
    const LineFile::Position* position = nullptr;
    DeviceChoice device;
    PositionNotifier notifier;
    std::unique_ptr<CCameraUnit> camera;
    std::unique_ptr<Connection> connection;
    State state = State::Ok;
    int code = 0;
    std::string modelName;
    std::string serial;
    int status = kExitDone; // of the command after the check
};

DeviceChoice ChoiceOf(const LineFile::Position& position) {
    if (!position.library.empty()) {
        return {DeviceChoice::Kind::Library, position.library, 0};
    }
    if (position.com != 0) {
        return {DeviceChoice::Kind::Com, {}, position.com};
    }
    return {DeviceChoice::Kind::Port, position.device, 0};
}

// Opens the position's line and reads the camera's model name and serial number.
void Identify(const Options& options, PositionRun& run) {
    InstallThreadNotifier(&run.notifier);
    Options own = options.ForDevice(run.device);
    own.baud = run.position->baud;
    run.connection = std::make_unique<Connection>(*run.camera);
    if (run.connection->Open(own) != kExitDone || ReadModelName(*run.camera, run.modelName) < 0 ||
        ReadSerialNumber(*run.camera, run.serial) < 0) {
        if (run.notifier.Message().empty()) {
            run.camera->ShowLastError();
        }
        run.state = State::Unreachable;
        run.code = run.camera->LastError();
    } else if (MatchModelName(run.modelName) != run.position->model) {
        run.state = State::Model;
    } else if (run.position->serial && *run.position->serial != run.serial) {
        run.state = State::Replaced;
    }
    InstallThreadNotifier(nullptr);
}

template <typename Work> void OnEveryPosition(std::vector<PositionRun>& runs, Work work) {
    std::vector<std::jthread> threads;
    threads.reserve(runs.size());
    for (PositionRun& run : runs) {
        threads.emplace_back([&work, &run] { work(run); });
    }
}

std::string StateText(const PositionRun& run) {
    switch (run.state) {
    case State::Ok:
        return "ok";
    case State::Model:
        return "model (the line file names " + ModelDisplayName(run.position->model) + ")";
    case State::Replaced:
        return "replaced (the line file names serial number " + *run.position->serial + ")";
    case State::Unreachable:
        return "unreachable (error " + std::to_string(run.code) + ": " + run.notifier.Message() +
               ")";
    }
    return {};
}

void PrintPosition(const PositionRun& run, const std::string& result) {
    const bool reached = run.state != State::Unreachable;
    std::printf("%s\t%s\t%s\t%s\t%s\n", run.position->name.c_str(), run.device.Name().c_str(),
                reached ? Printable(run.modelName).c_str() : "-",
                reached ? Printable(run.serial).c_str() : "-", result.c_str());
}

int CheckStatus(const std::vector<PositionRun>& runs) {
    int status = kExitDone;
    for (const PositionRun& run : runs) {
        if (run.state == State::Unreachable) {
            return kExitFailed;
        }
        if (run.state != State::Ok) {
            status = kExitDiffers;
        }
    }
    return status;
}

// Saves the position's settings into DIR/POSITION.H57 once its camera is the
// model the line file names: another model's values would be read by the
// wrong table.
void SavePosition(const std::string& folder, PositionRun& run) {
    if (run.state == State::Unreachable || run.state == State::Model) {
        run.status = run.state == State::Model ? kExitDiffers : kExitFailed;
        return;
    }
    InstallThreadNotifier(&run.notifier);
    Command save;
    save.verb = Command::Verb::Save;
    save.path = (std::filesystem::path(folder) / (run.position->name + ".H57")).string();
    const CommandOutcome saved = RunCommand(save, *run.camera, stdout);
    run.status = saved.status;
    if (!saved.Ok()) {
        run.code = saved.code;
    }
    InstallThreadNotifier(nullptr);
}

std::string SaveResult(const PositionRun& run, const std::string& folder) {
    if (run.state == State::Unreachable || run.state == State::Model) {
        return "not saved: " + StateText(run);
    }
    if (run.status != kExitDone) {
        return "not saved: " + run.notifier.Message();
    }
    return "saved " + (std::filesystem::path(folder) / (run.position->name + ".H57")).string() +
           (run.state == State::Replaced ? "; " + StateText(run) : "");
}

int SaveStatus(const std::vector<PositionRun>& runs) {
    int status = kExitDone;
    for (const PositionRun& run : runs) {
        if (run.status == kExitFailed) {
            return kExitFailed;
        }
        if (run.status != kExitDone) {
            status = run.status;
        }
    }
    return status;
}

} // namespace

int RunLineCommand(const Options& options) {
    const std::vector<std::string>& words = options.command;
    const std::string verb = words.size() > 1 ? words[1] : "";
    const std::size_t arguments = verb == "save" ? 2 : 1;
    if (verb != "check" && verb != "save") {
        return UsageError(verb.empty() ? "line: the command is missing"
                                       : "line: unknown command '" + verb + "'",
                          kSynopsis);
    }
    if (words.size() != 2 + arguments) {
        return UsageError("line " + verb + ": " +
                              (words.size() < 2 + arguments ? "an argument is missing"
                                                            : "unexpected argument '" +
                                                                  words[2 + arguments] + "'"),
                          kSynopsis);
    }
    const auto read = LineFile::Read(words[2]);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        std::fprintf(stderr, "vrqctl: %s\n", problem->c_str());
        return kExitBadCommand;
    }
    const LineFile::Line& line = std::get<LineFile::Line>(read);
    std::string folder;
    if (verb == "save") {
        folder = words[3];
        std::error_code ignored;
        if (!std::filesystem::is_directory(folder, ignored)) {
            return UsageError("line save: '" + folder + "' is no folder", kSynopsis);
        }
    }

    std::vector<PositionRun> runs(line.positions.size());
    std::vector<DeviceChoice> devices;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].position = &line.positions[i];
        runs[i].device = ChoiceOf(line.positions[i]);
        devices.push_back(runs[i].device);
    }
    if (const std::string problem = SameCameraTwiceProblem(devices); !problem.empty()) {
        std::fprintf(stderr, "vrqctl: %s\n", LineFile::Located(line, 0, problem).c_str());
        return kExitBadCommand;
    }
    // Each camera unit gets the table of its position's model.
    for (PositionRun& run : runs) {
        run.camera = std::make_unique<CCameraUnit>();
        run.camera->BuildTable(run.position->model);
        run.camera->ResetAllValues();
    }
    OnEveryPosition(runs, [&options](PositionRun& run) { Identify(options, run); });
    if (verb == "check") {
        for (const PositionRun& run : runs) {
            PrintPosition(run, StateText(run));
        }
        return CheckStatus(runs);
    }
    OnEveryPosition(runs, [&folder](PositionRun& run) { SavePosition(folder, run); });
    for (const PositionRun& run : runs) {
        PrintPosition(run, SaveResult(run, folder));
    }
    return SaveStatus(runs);
}
