/*
 * Each prompt first ends any control hold, then records its request, then takes the next queued
 * answer; a box with nothing queued gets the answer EscapeAnswer picks for its buttons, and a file
 * or text prompt gets none.
 */
#include "scripted_prompts.h"

#include "control_hold.h"
#include "string_ids.h"
#include "string_table.h"

namespace {

// The next queued answer; once the queue is empty, none (a cancelled prompt).
std::optional<std::string> NextAnswer(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) {
        return std::nullopt;
    }
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

// m_previous keeps what InstallPrompts returns, the prompts this object replaced, for the
// destructor to restore.
ScriptedPrompts::ScriptedPrompts() : m_previous(InstallPrompts(this)) {}

ScriptedPrompts::~ScriptedPrompts() {
    InstallPrompts(m_previous);
}

MessageResult ScriptedPrompts::ShowMessage(const MessageBoxRequest& request) {
    ControlHold::EndAny();
    MessageBoxRequest shown = request;
    if (shown.caption.empty()) {
        // The recorded copy gets the application title, but the answer below is still chosen from
        // the original request's buttons.
        shown.caption = LoadString(StringId::kAppTitle);
    }
    messages.push_back(std::move(shown));
    if (whileShown) {
        // The hook sees the recorded copy with its filled-in caption, and runs before any answer
        // leaves the queue.
        whileShown(messages.back());
    }
    if (messageAnswers.empty()) {
        return EscapeAnswer(request.buttons);
    }
    const MessageResult answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompts::PromptFile(const FilePromptRequest& request) {
    ControlHold::EndAny();
    filePrompts.push_back(request);
    return NextAnswer(fileAnswers);
}

std::optional<std::string> ScriptedPrompts::PromptText(const TextPromptRequest& request) {
    ControlHold::EndAny();
    textPrompts.push_back(request);
    return NextAnswer(textAnswers);
}

std::vector<std::string> ScriptedPrompts::Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages) {
        texts.push_back(m.text);
    }
    return texts;
}
