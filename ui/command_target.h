#pragma once

// A command as the framework delivers it: a menu item, an accelerator or a
// control's notification (a button click has code kClicked, as a menu item).
struct CommandMessage {
    int id = 0;
    int code = 0;
    long result = 0; // the answer to the sender; 0 unless the handler sets it
};

namespace CommandCode {
inline constexpr int kClicked = 0; // a button was clicked (also menu items and accelerators)
} // namespace CommandCode

// Something that handles commands: a view, a document, a frame, the
// application, a dialog.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Handles `message`; true when handled, which ends its routing.
    virtual bool OnCommand(CommandMessage& message) = 0;
};
