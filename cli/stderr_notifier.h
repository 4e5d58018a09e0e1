#pragma once

#include "command_outcome.h"
#include "progress_bar.h"
#include "user_notifier.h"

#include <memory>

// vrqctl shows what the core has to say on standard error; progress texts
// only when asked to be verbose, and the progress of a long command as a
// bar that the camera unit's own progress reports draw.
class StderrNotifier final : public UserNotifier {
public:
    explicit StderrNotifier(bool verbose) : m_verbose(verbose) {}

    void ShowError(const std::string& text, const std::string& detail) override;
    void ShowBoardMessage(const std::string& text, const std::string& caption) override;
    void SetStatusText(const std::string& text) override;
    bool HasMainWindow() const override { return m_verbose; }
    void SetProgress(int done, int total) override;

    // Until EndProgress, progress reports draw a bar labelled `label` of
    // `total` steps, drawn at once (only when `shown`: on a terminal).
    void BeginProgress(const std::string& label, int total, bool shown);
    // Erases the bar.
    void EndProgress();

    // The first error shown since the last call, with `code`.
    CameraError TakeFailure(int code) { return m_shown.Take(code); }

private:
    // A message takes the bar's line.
    void ClearProgress();

    bool m_verbose;
    std::unique_ptr<ProgressBar> m_bar;
    ShownFailure m_shown;
};
