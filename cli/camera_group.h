#pragma once

#include "camera_unit.h"
#include "command_outcome.h"
#include "commands.h"
#include "connection.h"
#include "options.h"

#include "user_notifier.h"

#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

class TracingChannel;

// What one camera's run shows, kept until its command is over so that the
// lines of cameras at work at the same time do not mix.
class CameraNotifier final : public UserNotifier {
public:
    CameraNotifier(std::string device, bool verbose)
        : m_device(std::move(device)), m_verbose(verbose) {}

    void ShowError(const std::string& text, const std::string& detail) override;
    void ShowBoardMessage(const std::string& text, const std::string& caption) override;
    void SetStatusText(const std::string& text) override;
    bool HasMainWindow() const override { return false; }

    // The complaints so far, "vrqctl: DEVICE: ..." lines, forgotten here.
    std::string TakeComplaints() { return std::exchange(m_complaints, {}); }
    // The first error shown since the last call, with `code`.
    CameraError TakeFailure(int code) { return m_shown.Take(code); }

private:
    void Complain(const std::string& text);

    std::string m_device;
    bool m_verbose;
    std::string m_complaints;
    ShownFailure m_shown;
};

// One camera of a run: its own camera unit, line and notifier, so that
// several cameras work at once, each on a thread of its own. The line closes
// before the camera unit goes.
struct CameraRun {
    CameraRun(Options options, std::string name);

    Options options; // with this camera's line alone
    std::string name;
    std::unique_ptr<CameraNotifier> notifier;
    std::unique_ptr<CCameraUnit> camera;
    std::unique_ptr<Connection> connection;
    bool open = false;
    int model = -1; // the model the camera reports
    CommandOutcome outcome;
    CameraError failure; // after a failure to open, or of the last command
    std::string output;

    // This camera's --json answer to the last command.
    Json Answer() const;
    // Records a failure of the opening or of the last command with `code`.
    void Fail(int code);
};

// The cameras of one vrqctl run: those of --port, --com, --library and
// --ports-file, or the one camera the options choose.
class CameraGroup {
public:
    explicit CameraGroup(const Options& options);
    ~CameraGroup();

    // Opens every camera's line at once and, with `detect`, reads the model
    // each reports. Returns the model they all report, -1 when none opened or
    // none was asked, or nothing (after saying so) when they differ.
    std::optional<int> Open(bool detect);

    // Runs `command` on every open camera at once; a camera that did not
    // open fails again with the reason it did not.
    void Run(const Command& command);

    std::vector<CameraRun>& Runs() { return m_runs; }

private:
    std::vector<CameraRun> m_runs;
    std::unique_ptr<TracingChannel> m_tracing;
};

// The file that `save DIR/` writes for the camera on `device`: the device's
// name with everything but letters, digits, '.', '-' and '_' made '_', and the
// settings files' extension.
std::string SaveFileName(const std::string& device);
