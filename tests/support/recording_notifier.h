/*
 * Records, in order, every error with its detail, board message and status text the core reports
 * while this object is the installed notifier. The constructor installs it and keeps the notifier
 * it replaced; the destructor puts that one back, so nested instances restore correctly only when
 * destroyed in reverse order of creation.
 */
#pragma once

#include "user_notifier.h"

#include <string>
#include <vector>

// Records what the core shows, and installs itself for its lifetime.
class RecordingNotifier final : public UserNotifier {
public:
    explicit RecordingNotifier(bool mainWindow = true) : hasMainWindow(mainWindow) {
        m_previous = InstallNotifier(this);
    }
    ~RecordingNotifier() override { InstallNotifier(m_previous); }
    RecordingNotifier(const RecordingNotifier&) = delete;
    RecordingNotifier& operator=(const RecordingNotifier&) = delete;

    void ShowError(const std::string& text, const std::string& detail) override {
        errors.push_back(text);
        details.push_back(detail);
    }
    void ShowBoardMessage(const std::string& text, const std::string& caption) override {
        // Caption and text are kept together as one entry, "caption: text".
        boardMessages.push_back(caption + ": " + text);
    }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    bool HasMainWindow() const override { return hasMainWindow; }

    bool hasMainWindow;
    std::vector<std::string> errors;
    std::vector<std::string> details;
    std::vector<std::string> boardMessages;
    std::vector<std::string> statusTexts;

private:
    UserNotifier* m_previous;
};
