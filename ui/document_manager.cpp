/*
 * Binds one document to the shell's file commands: it asks the user through the installed prompts,
 * reads and writes through FileIo, and keeps the document's path, title, modified flag and the
 * recent-file list in step. New and Open pass through SaveModified first, so a modified document
 * is offered for saving before it is replaced. A successful open or save ends in SetPathName,
 * which records the file in the recent list and tells the observer. Command ids reach the manager
 * through HandleDocumentCommand and HandleApplicationCommand.
 */
#include "document_manager.h"

#include "file_io.h"
#include "menu_128.h"
#include "recent_file_list.h"
#include "sdi_document.h"
#include "shell_strings.h"
#include "string_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace {

// Keeps every part, empty ones too: "a;b" gives {"a","b"}, "a;" gives {"a",""}, and an empty text
// gives {""}; the last find returns npos, so substr takes the rest.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// When std::filesystem::absolute fails, the path as given is kept; either way it is lexically
// normalised, so "a/../b.txt" becomes "b.txt" joined to the current folder.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Each char goes through unsigned char first, because passing a negative char to tolower or
// toupper is undefined.
std::string Cased(std::string text, int (*convert)(int)) {
    for (char& c : text) {
        c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    }
    return text;
}

// File names here match patterns case-sensitively, and settings files are
// saved as "*.H57" while the type names "*.h57": each pattern is listed in
// both cases so the prompts show the files of either.
std::string WithBothCases(const std::string& patterns) {
    std::vector<std::string> listed;
    // Each pattern gives its form as written, then lower and upper case, with repeats dropped:
    // "*.Txt" gives "*.Txt;*.txt;*.TXT", while "*.h57" gives "*.h57;*.H57".
    for (const std::string& pattern : Split(patterns, ';')) {
        for (const std::string& form :
             {pattern, Cased(pattern, std::tolower), Cased(pattern, std::toupper)}) {
            if (std::find(listed.begin(), listed.end(), form) == listed.end()) {
                listed.push_back(form);
            }
        }
    }
    std::string joined;
    for (const std::string& form : listed) {
        joined += (joined.empty() ? "" : ";") + form;
    }
    return joined;
}

// Message text from the string table by id, with `detail` as the secondary text.
void Tell(int messageId, const std::string& detail) {
    MessageBoxRequest request;
    request.text = LoadString(messageId);
    request.detail = detail;
    CurrentPrompts().ShowMessage(request);
}

} // namespace

DocumentType DocumentTypeFromString(const std::string& typeString) {
    // Parts 1, 3 and 4 are used; a missing part reads as empty.
    const std::vector<std::string> parts = Split(typeString, '\n');
    DocumentType type;
    const auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    type.documentName = part(1);
    type.filterName = part(3);
    type.defaultExtension = part(4);
    // The patterns come from between the first "(" and the last ")" of the filter name, so "Text
    // (*.txt)" gives "*.txt;*.TXT"; with no such pair they come from the default extension.
    const auto open = type.filterName.find('(');
    const auto close = type.filterName.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        type.filterPatterns = WithBothCases(type.filterName.substr(open + 1, close - open - 1));
    } else if (!type.defaultExtension.empty()) {
        type.filterPatterns = WithBothCases("*" + type.defaultExtension);
    }
    return type;
}

DocumentManager::DocumentManager(SdiDocument& document, DocumentType type, RecentFileList* recent)
    : m_document(document), m_type(std::move(type)), m_recent(recent) {
    // A document that arrives without a title is made untitled, which also clears its path and
    // modified flag.
    if (m_document.m_title.empty()) {
        MakeUntitled();
    }
}

void DocumentManager::SetRecentFilesObserver(
    std::function<void(const std::vector<std::string>&)> observer) {
    // The observer is called at once, so it starts with the current entries.
    m_recentObserver = std::move(observer);
    RecentChanged();
}

std::vector<std::string> DocumentManager::RecentFiles() const {
    // With no recent list, the entries are empty.
    return m_recent ? m_recent->Entries() : std::vector<std::string>{};
}

void DocumentManager::RecentChanged() {
    if (m_recentObserver) {
        m_recentObserver(RecentFiles());
    }
}

std::vector<FileFilter> DocumentManager::Filters() const {
    std::vector<FileFilter> filters;
    if (!m_type.filterName.empty()) {
        filters.push_back({m_type.filterName, m_type.filterPatterns});
    }
    // "All Files" always comes last, after the type's filter when it has one.
    filters.push_back({LoadString(ShellStringId::kAllFilesFilter), "*"});
    return filters;
}

void DocumentManager::MakeUntitled() {
    m_document.m_path.clear();
    m_document.m_title =
        m_type.documentName.empty() ? LoadString(ShellStringId::kUntitled) : m_type.documentName;
    m_document.SetModifiedFlag(false);
}

void DocumentManager::SetPathName(const std::string& path) {
    m_document.m_path = path;
    // The title is the path's last component: "/x/y/report.h57" gives "report.h57".
    m_document.m_title = FileNameOf(path);
    if (m_recent) {
        m_recent->Add(path);
        RecentChanged();
    }
}

void DocumentManager::InitialUpdateViews() {
    const std::vector<DocumentView*> views = m_document.Views();
    for (DocumentView* view : views) {
        view->OnInitialUpdate();
    }
}

// Returns false, leaving the document untouched, when the save question is cancelled or its save
// fails.
bool DocumentManager::OnFileNew() {
    if (!SaveModified()) {
        return false;
    }
    MakeUntitled();
    InitialUpdateViews();
    return true;
}

OpenResult DocumentManager::OnFileOpen() {
    FilePromptRequest request;
    request.title = LoadString(ShellStringId::kOpenTitle);
    request.filters = Filters();
    request.defaultExtension = m_type.defaultExtension;
    request.options = FilePromptOption::kFileMustExist | FilePromptOption::kPathMustExist |
                      FilePromptOption::kHideReadOnly;
    const auto path = CurrentPrompts().PromptFile(request);
    // A dismissed prompt and an empty answer both count as cancelled.
    if (!path || path->empty()) {
        return OpenResult::Cancelled;
    }
    return OpenDocumentFile(*path);
}

OpenResult DocumentManager::OpenDocumentFile(const std::string& path) {
    const std::string absolute = Absolute(path);
    // Both sides are absolute, normalised paths, so opening the current file again returns before
    // the save question or any read. An untitled document has an empty path and never matches.
    if (!m_document.PathName().empty() && m_document.PathName() == absolute) {
        return OpenResult::Opened;
    }
    if (!SaveModified()) {
        return OpenResult::Cancelled;
    }
    // The read is capped at the document's MaxLoadSize; a failed read is reported with its reason
    // and leaves the document as it was.
    const Result<std::vector<std::uint8_t>> read = FileIo::ReadFile(absolute, m_document.MaxLoadSize());
    if (!read) {
        Tell(ShellStringId::kFailedToOpen, read.error());
        return OpenResult::Failed;
    }
    const std::vector<std::uint8_t>& bytes = *read;
    // A file that is not loaded leaves the document as it was: it does not
    // take the file's name, so a plain Save cannot overwrite that file.
    const bool wasModified = m_document.IsModified();
    m_document.SetModifiedFlag(true);
    // An empty file counts as loaded without calling Load.
    const LoadResult loaded = bytes.empty() ? LoadResult::Loaded : m_document.Load(bytes, absolute);
    // On any load failure the modified flag returns to its value before the attempt, and the path
    // stays. Only UnexpectedFormat gets a message of its own.
    if (loaded != LoadResult::Loaded) {
        m_document.SetModifiedFlag(wasModified);
        if (loaded == LoadResult::UnexpectedFormat) {
            Tell(ShellStringId::kUnexpectedFormat, "");
        }
        return OpenResult::Failed;
    }
    m_document.SetModifiedFlag(false);
    SetPathName(absolute);
    InitialUpdateViews();
    return OpenResult::Opened;
}

OpenResult DocumentManager::OpenRecentFile(std::size_t index) {
    const std::vector<std::string> entries = RecentFiles();
    if (index >= entries.size()) {
        return OpenResult::Failed;
    }
    // On failure the entry is looked up again by its text, because the list may have changed
    // during the open. A cancelled open leaves the list alone.
    const OpenResult result = OpenDocumentFile(entries[index]);
    if (result == OpenResult::Failed && m_recent) {
        // The entry may have moved while the file was tried; remove it by name.
        const auto& now = m_recent->Entries();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == entries[index]) {
                m_recent->Remove(i);
                RecentChanged();
                break;
            }
        }
    }
    return result;
}

bool DocumentManager::OnFileSave() {
    const std::string& path = m_document.PathName();
    // A file that is missing or cannot be written, like an untitled document, goes through the
    // Save As prompt instead.
    if (path.empty() || ::access(path.c_str(), W_OK) != 0) {
        return DoSave("", true);
    }
    return DoSave(path, true);
}

bool DocumentManager::OnFileSaveAs() {
    return DoSave("", true);
}

std::optional<std::string> DocumentManager::PromptSave(const std::string& initial,
                                                       const std::string& title) {
    FilePromptRequest request;
    request.save = true;
    request.title = title;
    request.filters = Filters();
    request.defaultExtension = m_type.defaultExtension;
    request.initialPath = initial;
    request.options = FilePromptOption::kHideReadOnly | FilePromptOption::kPathMustExist |
                      FilePromptOption::kOverwritePrompt;
    auto path = CurrentPrompts().PromptFile(request);
    // An empty answer is treated like a dismissed prompt.
    if (path && path->empty()) {
        return std::nullopt;
    }
    return path;
}

bool DocumentManager::DoSave(const std::string& path, bool replace) {
    std::string target = path;
    if (target.empty()) {
        std::string initial = m_document.PathName();
        if (initial.empty()) {
            // The untitled name up to the first character a file name had
            // better not hold, with the default extension.
            initial = m_document.Title();
            // The title is cut at the first of these characters, then the default extension is
            // added. For example, a title "My Doc" with ".h57" gives "My.h57".
            const auto bad = initial.find_first_of(" #%;/\\");
            if (bad != std::string::npos) {
                initial.resize(bad);
            }
            initial += m_type.defaultExtension;
        }
        const auto chosen = PromptSave(initial, LoadString(ShellStringId::kSaveAsTitle));
        if (!chosen) {
            return false;
        }
        target = Absolute(*chosen);
    }
    if (!WriteDocument(target)) {
        return false;
    }
    // Only with `replace` does the document take the target as its path and enter the recent list.
    if (replace) {
        SetPathName(target);
    }
    return true;
}

bool DocumentManager::WriteDocument(const std::string& path) {
    const Result<void> saved =
        FileIo::WriteFileAtomically(path, m_document.Store(), FileIo::MissingFolders::Create);
    if (!saved) {
        Tell(ShellStringId::kFailedToSave, saved.error());
        return false;
    }
    m_document.SetModifiedFlag(false);
    return true;
}

bool DocumentManager::SaveCopy(const std::string& initialPath) {
    const auto chosen = PromptSave(initialPath, "");
    // Shares WriteDocument with DoSave, so the flag is cleared, but SetPathName is not called.
    return chosen && WriteDocument(Absolute(*chosen));
}

bool DocumentManager::SaveModified() {
    if (!m_document.IsModified()) {
        return true;
    }
    const std::string name =
        m_document.PathName().empty() ? m_document.Title() : m_document.PathName();
    switch (AppMessageBox(FormatString(ShellStringId::kSaveChanges, name),
                          MessageButtons::YesNoCancel)) {
    case MessageResult::Yes:
        // Yes succeeds only if the save does, so a cancelled Save As also stops the caller. Cancel
        // and any other answer return false.
        return OnFileSave();
    case MessageResult::No:
        return true;
    default:
        return false;
    }
}

bool DocumentManager::HandleDocumentCommand(int id) {
    switch (id) {
    case CommandId::kFileSave:
        // The command counts as handled whatever the save's outcome.
        OnFileSave();
        return true;
    case CommandId::kFileSaveAs:
        OnFileSaveAs();
        return true;
    default:
        return false;
    }
}

bool DocumentManager::HandleApplicationCommand(int id) {
    if (id == CommandId::kFileNew) {
        OnFileNew();
        return true;
    }
    if (id == CommandId::kFileOpen) {
        OnFileOpen();
        return true;
    }
    // Recent-file ids form the range [kFileMru1, kFileMru1 + kMruCount); kFileMru1 + 2 opens entry
    // 2.
    if (id >= CommandId::kFileMru1 && id < CommandId::kFileMru1 + CommandId::kMruCount) {
        OpenRecentFile(static_cast<std::size_t>(id - CommandId::kFileMru1));
        return true;
    }
    return false;
}

std::optional<std::string> CommandLineFile(const std::vector<std::string>& arguments) {
    bool options = true;
    for (const auto& argument : arguments) {
        if (options && argument == "--") {
            options = false;
            continue;
        }
        // {"-v", "--", "-x"} gives "-x", and {"-v", "a", "b"} gives "a". Empty arguments are
        // skipped, and a second "--" after the first is taken as a name.
        if (options && !argument.empty() && argument[0] == '-') {
            continue;
        }
        if (!argument.empty()) {
            return argument;
        }
    }
    return std::nullopt;
}
