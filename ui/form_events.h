#pragma once

#include "command_target.h"
#include "scroll_codes.h"

// What a form's controls report to the window that holds them: button
// commands (through CommandTarget::OnCommand, code CommandCode::kClicked or a
// control's own code), scroll-bar notifications and up-down requests. The
// defaults ignore everything.
class FormEvents : public CommandTarget {
public:
    bool OnCommand(CommandMessage&) override { return false; }

    // A horizontal or vertical scroll bar with id `scrollBarId` reports
    // `code` (ScrollCode); `position` is the thumb's position for
    // kThumbTrack and kThumbPosition and the current position otherwise.
    // The scroll bar does not move by itself: the handler sets the new
    // position (TemplateForm::SetScrollPos) or leaves it.
    virtual void OnHScroll([[maybe_unused]] int code, [[maybe_unused]] int position,
                           [[maybe_unused]] int scrollBarId) {}
    virtual void OnVScroll([[maybe_unused]] int code, [[maybe_unused]] int position,
                           [[maybe_unused]] int scrollBarId) {}

    // The up-down control `id` is about to change its position `position`
    // by `delta` (+1 up, -1 down). Answer 0 to let it change its own
    // position, anything else to keep it. It never touches its buddy: the
    // handler sets the buddy's text itself if it wants to.
    virtual int OnDeltaPos([[maybe_unused]] int id, [[maybe_unused]] int position,
                           [[maybe_unused]] int delta) {
        return 0;
    }
};
