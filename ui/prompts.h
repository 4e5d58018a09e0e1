#pragma once

#include <optional>
#include <string>
#include <vector>

// The modal questions the system asks a person: message boxes, open-file and
// save-file prompts, and the simple beep. Everything goes through the
// installed Prompts, so tests answer instead of a person (ScriptedPrompts)
// and the application uses QtPrompts.

enum class MessageIcon { None, Stop, Exclamation, Information };
// OkStop: OK goes on, Stop (MessageResult::Abort) ends the work under way.
enum class MessageButtons { Ok, YesNoCancel, OkStop };
// The button pressed, in Windows' numbering.
enum class MessageResult { Ok = 1, Cancel = 2, Abort = 3, Yes = 6, No = 7 };

struct MessageBoxRequest {
    std::string text;    // line breaks as "\n"
    std::string caption; // empty: the application title (string 57344)
    MessageIcon icon = MessageIcon::Exclamation;
    MessageButtons buttons = MessageButtons::Ok;
    std::string detail;     // shown on request under the text; empty: none
    bool ownerless = false; // true: not tied to the active window
};

struct FileFilter {
    std::string name;     // e.g. "VRH57 Files (*.h57)"
    std::string patterns; // e.g. "*.h57"; several separated by ";"
};

namespace FilePromptOption {
inline constexpr unsigned kFileMustExist = 1u << 0;
inline constexpr unsigned kPathMustExist = 1u << 1;
inline constexpr unsigned kOverwritePrompt = 1u << 2; // save: ask before replacing a file
inline constexpr unsigned kHideReadOnly = 1u << 3;    // no read-only check box
inline constexpr unsigned kNoChangeDir = 1u << 4;     // leave the current folder as it is
} // namespace FilePromptOption

struct FilePromptRequest {
    bool save = false; // false: open-file prompt
    std::string title; // empty: the system's own title
    std::vector<FileFilter> filters;
    int selectedFilter = 0;       // index into filters
    std::string defaultExtension; // added to a name typed without one ("H57" or ".H57")
    std::string initialPath;      // file name or path to start with; may be empty
    unsigned options = 0;         // FilePromptOption flags
    bool ownerless = false;
};

// A line of text to type, such as an address.
struct TextPromptRequest {
    std::string title; // empty: the application title
    std::string label; // what to type, shown above the field
    std::string initialText;
    bool ownerless = false;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual MessageResult ShowMessage(const MessageBoxRequest& request) = 0;
    // The chosen path, or none when the prompt was cancelled.
    virtual std::optional<std::string> PromptFile(const FilePromptRequest& request) = 0;
    // The text typed, or none when the prompt was cancelled.
    virtual std::optional<std::string> PromptText(const TextPromptRequest& request) = 0;
    virtual void Beep() = 0;
};

// The installed prompts; until some are installed, a silent set that answers
// every box with the button Escape gives (OK, or Cancel where there is one)
// and cancels every file and text prompt.
Prompts& CurrentPrompts();

// Installs `prompts` (not owned) and returns the previous ones; nullptr
// restores the silent set.
Prompts* InstallPrompts(Prompts* prompts);

// The framework's standard message box: the application title as caption,
// the exclamation icon unless told otherwise.
MessageResult AppMessageBox(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                            MessageIcon icon = MessageIcon::Exclamation);

// The answer Escape gives a box with `buttons`.
MessageResult EscapeAnswer(MessageButtons buttons);
