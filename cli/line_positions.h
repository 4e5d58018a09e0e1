#pragma once

#include "camera_unit.h"
#include "command_outcome.h"
#include "connection.h"
#include "line_file.h"
#include "options.h"
#include "user_notifier.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

// What one position's camera showed, kept for its line of output.
class PositionNotifier final : public UserNotifier {
public:
    void ShowError(const std::string& text, const std::string& detail) override;
    void ShowBoardMessage(const std::string& text, const std::string& caption) override;
    void SetStatusText(const std::string&) override {}
    bool HasMainWindow() const override { return false; }

    // The first error shown: its text, with the system's reason in brackets.
    std::string Message() const;
    // The same for a --json answer, with `code`.
    CameraError Failure(int code) const { return {code, m_text, m_detail}; }

private:
    bool m_shown = false;
    std::string m_text;
    std::string m_detail;
};

// The camera at a position held against the line file.
enum class PositionState { Ok, Model, Replaced, Unreachable };

// One position of a line run: its own camera unit (with the table of the
// model the line file names), line and notifier. The line closes before the
// camera unit goes.
struct PositionRun {
    const LineFile::Position* position = nullptr;
    DeviceChoice device;
    PositionNotifier notifier;
    std::unique_ptr<CCameraUnit> camera;
    std::unique_ptr<Connection> connection;
    PositionState state = PositionState::Ok;
    int code = 0; // the error's, once the camera cannot be reached or its command failed
    std::string modelName;
    std::string serial;
    int status = kExitDone; // of the command after the check
};

// One run for every position of `line`, each camera unit built for its
// model; nothing is opened. Empty after naming (with the file and line) two
// positions that reach one camera.
std::vector<PositionRun> PreparePositions(const LineFile::Line& line);

// Opens every position's line at once and reads each camera's model name and
// serial number into its run's state.
void IdentifyEveryPosition(const Options& options, std::vector<PositionRun>& runs);

// Runs `work` on every position at once, each on a thread of its own, with
// the position's notifier as the thread's.
template <typename Work> void OnEveryPosition(std::vector<PositionRun>& runs, Work work) {
    std::vector<std::jthread> threads;
    threads.reserve(runs.size());
    for (PositionRun& run : runs) {
        threads.emplace_back([&work, &run] {
            InstallThreadNotifier(&run.notifier);
            work(run);
            InstallThreadNotifier(nullptr);
        });
    }
}

// "ok", "model (the line file names ...)", "replaced (...)", "unreachable (...)".
std::string StateText(const PositionRun& run);

// POSITION <TAB> DEVICE <TAB> MODEL <TAB> SERIAL <TAB> `columns`; with `json`
// the position's answer instead: its result holds the position, model,
// serial number and state, and `details`; a camera that cannot be reached,
// or whose command failed (a value written and not held among them),
// answers with its error.
void ReportPosition(const PositionRun& run, bool json, const std::string& columns,
                    const Json& details);

// kExitDone when every camera is the one the line file names, kExitFailed
// when one cannot be reached, else kExitDiffers; a replaced camera counts
// as its line file's own when `acceptReplacement`.
int CheckStatus(const std::vector<PositionRun>& runs, bool acceptReplacement = false);

// The worst status of the positions' commands: a failure wins over a difference.
int WorstStatus(const std::vector<PositionRun>& runs);
