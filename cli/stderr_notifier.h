#pragma once

#include "user_notifier.h"

// vrqctl shows what the core has to say on standard error; progress texts
// only when asked to be verbose.
class StderrNotifier final : public UserNotifier {
public:
    explicit StderrNotifier(bool verbose) : m_verbose(verbose) {}

    void ShowError(const std::string& text, const std::string& detail) override;
    void ShowBoardMessage(const std::string& text, const std::string& caption) override;
    void SetStatusText(const std::string& text) override;
    bool HasMainWindow() const override { return m_verbose; }

private:
    bool m_verbose;
};
