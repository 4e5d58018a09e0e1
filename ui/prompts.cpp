/*
 * Holds one process-wide Prompts pointer. CurrentPrompts returns it, or a silent fallback when
 * none is installed, so callers always get an object to ask. The silent one answers every box as
 * Escape would and returns no file or text.
 */
#include "prompts.h"

namespace {

class SilentPrompts final : public Prompts {
public:
    MessageResult ShowMessage(const MessageBoxRequest& request) override {
        return EscapeAnswer(request.buttons);
    }
    std::optional<std::string> PromptFile(const FilePromptRequest&) override { return {}; }
    std::optional<std::string> PromptText(const TextPromptRequest&) override { return {}; }
    void Beep() override {}
};

SilentPrompts silentPrompts;
Prompts* installedPrompts = nullptr;

} // namespace

Prompts& CurrentPrompts() {
    return installedPrompts ? *installedPrompts : silentPrompts;
}

// The previous pointer is returned so the caller can put it back; installing nullptr brings back
// the silent fallback.
Prompts* InstallPrompts(Prompts* prompts) {
    Prompts* previous = installedPrompts;
    installedPrompts = prompts;
    return previous;
}

MessageResult AppMessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon) {
    MessageBoxRequest request;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    return CurrentPrompts().ShowMessage(request);
}

MessageResult EscapeAnswer(MessageButtons buttons) {
    // Only Yes/No/Cancel maps to Cancel; every other button set gives Ok.
    return buttons == MessageButtons::YesNoCancel ? MessageResult::Cancel : MessageResult::Ok;
}
