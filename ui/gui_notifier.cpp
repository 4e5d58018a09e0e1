/*
 * Passes the core's notifications on to the GUI: errors and board messages as stop boxes through
 * CurrentPrompts, status texts to the frame window, and progress to the camera activity. Once the
 * activity reports a stop, errors, board messages and status texts are dropped, but progress still
 * goes through.
 */
#include "gui_notifier.h"

#include "camera_activity.h"
#include "frame_window.h"
#include "prompts.h"

void GuiNotifier::SetFrame(FrameWindow* frame) {
    m_frame = frame;
}

// A stop is not a failure: the failures that follow from it are not shown,
// and "Stopped." stays in the status bar.
bool GuiNotifier::Stopped() const {
    return m_activity && m_activity->Stopped();
}

void GuiNotifier::ShowError(const std::string& text, const std::string& detail) {
    if (Stopped()) {
        return;
    }
    MessageBoxRequest request;
    request.text = text;
    request.icon = MessageIcon::Stop;
    request.detail = detail;
    // The box gets a Stop button only when the activity's steps can be stopped, and only then does
    // an Abort answer stop the activity.
    const bool stoppable = m_activity && m_activity->StepsStoppable();
    if (stoppable) {
        request.buttons = MessageButtons::OkStop;
    }
    if (CurrentPrompts().ShowMessage(request) == MessageResult::Abort && stoppable) {
        m_activity->Stop();
    }
}

void GuiNotifier::ShowBoardMessage(const std::string& text, const std::string& caption) {
    if (Stopped()) {
        return;
    }
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = MessageIcon::Stop;
    request.ownerless = true;
    CurrentPrompts().ShowMessage(request);
}

void GuiNotifier::SetStatusText(const std::string& text) {
    if (m_frame && !Stopped()) {
        m_frame->SetStatusText(text);
    }
}

bool GuiNotifier::HasMainWindow() const {
    // The QPointer turns null when the frame is destroyed, so this is false once the window has
    // gone.
    return !m_frame.isNull();
}

void GuiNotifier::SetProgress(int done, int total) {
    if (m_activity) {
        m_activity->SetProgress(done, total);
    }
}
