#pragma once

#include "prompts.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Prompts for tests: records every box, file and text prompt and answers from
// queues; with an empty queue a box gets the answer Escape would give (OK, or
// Cancel where there is one) and a file or text prompt is cancelled. Installs itself
// for its lifetime and puts the previous prompts back when it goes.
class ScriptedPrompts final : public Prompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    MessageResult ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> PromptFile(const FilePromptRequest& request) override;
    std::optional<std::string> PromptText(const TextPromptRequest& request) override;
    void Beep() override { ++beeps; }

    // Queue the answer of the next box / file prompt.
    void AnswerMessage(MessageResult result) { messageAnswers.push_back(result); }
    void AnswerFile(std::optional<std::string> path) { fileAnswers.push_back(std::move(path)); }
    void AnswerText(std::optional<std::string> text) { textAnswers.push_back(std::move(text)); }

    // The texts of the boxes shown so far, in order.
    std::vector<std::string> Texts() const;

    // Runs while a box is open, before it is answered (what happens
    // meanwhile in the world outside the program).
    std::function<void(const MessageBoxRequest&)> whileShown;

    std::deque<MessageResult> messageAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::string>> textAnswers;
    std::vector<MessageBoxRequest> messages; // as shown; an empty caption filled in
    std::vector<FilePromptRequest> filePrompts;
    std::vector<TextPromptRequest> textPrompts;
    int beeps = 0;

private:
    Prompts* m_previous;
};
