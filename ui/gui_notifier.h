#pragma once

#include "user_notifier.h"

#include <QPointer>

class FrameWindow;

// What the core shows a person, in the GUI: errors as the stop box through
// the installed Prompts (captioned with the application title, the detail
// as the box's detailed text), board messages as an ownerless stop box with
// their own caption, status texts in the main window's message pane,
// repainted at once. Install it with InstallNotifier.
class GuiNotifier final : public UserNotifier {
public:
    // The main window, once it exists (not owned; nullptr: none).
    void SetFrame(FrameWindow* frame);

    void ShowError(const std::string& text, const std::string& detail) override;
    void ShowBoardMessage(const std::string& text, const std::string& caption) override;
    void SetStatusText(const std::string& text) override;
    bool HasMainWindow() const override;

private:
    QPointer<FrameWindow> m_frame;
};
