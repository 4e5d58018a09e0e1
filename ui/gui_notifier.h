#pragma once

#include "user_notifier.h"

#include <QPointer>

class CameraActivity;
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
    // The camera activity whose progress it shows and whose stopped
    // operation shows nothing more (not owned; nullptr: none).
    void SetActivity(CameraActivity* activity) { m_activity = activity; }

    void ShowError(const std::string& text, const std::string& detail) override;
    void ShowBoardMessage(const std::string& text, const std::string& caption) override;
    void SetStatusText(const std::string& text) override;
    bool HasMainWindow() const override;
    void SetProgress(int done, int total) override;
    bool ShowsRowProgress() const override { return true; }

private:
    bool Stopped() const;

    QPointer<FrameWindow> m_frame;
    CameraActivity* m_activity = nullptr;
};
