#include "gui_notifier.h"

#include "frame_window.h"
#include "prompts.h"

void GuiNotifier::SetFrame(FrameWindow* frame) {
    m_frame = frame;
}

void GuiNotifier::ShowError(const std::string& text, const std::string& detail) {
    MessageBoxRequest request;
    request.text = text;
    request.icon = MessageIcon::Stop;
    request.detail = detail;
    CurrentPrompts().ShowMessage(request);
}

void GuiNotifier::ShowBoardMessage(const std::string& text, const std::string& caption) {
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = MessageIcon::Stop;
    request.ownerless = true;
    CurrentPrompts().ShowMessage(request);
}

void GuiNotifier::SetStatusText(const std::string& text) {
    if (m_frame) {
        m_frame->SetStatusText(text);
    }
}

bool GuiNotifier::HasMainWindow() const {
    return !m_frame.isNull();
}
