#pragma once

#include "prompts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class RecentFileList;
class SdiDocument;

// The file type of the document, from the parts of its document type string
// (string 128: window title, document name, type name, filter name, default
// extension, shell type id, shell type name, separated by "\n").
struct DocumentType {
    std::string documentName;     // empty: new documents are "Untitled" (string 57345)
    std::string filterName;       // "VRH57 Files (*.h57)"
    std::string filterPatterns;   // "*.h57;*.H57": the filter name's, in both cases
    std::string defaultExtension; // ".H57"
};

DocumentType DocumentTypeFromString(const std::string& typeString);

enum class OpenResult {
    Opened,    // the file is the document now (or already was)
    Cancelled, // the user kept the modified document ("Save changes" cancelled or its save failed)
    Failed,    // the file could not be read or loaded; the user was told
};

// The framework's document plumbing for one document: New, Open, Save, Save
// As, the recent-file list, "Save changes to %1?" and the framework's
// messages, with what the framework does in the odd cases:
// - a file that cannot be read: "Failed to open document." (the reason as
//   detail); the document stays as it was;
// - an empty file: opened without Load;
// - Load reporting no failure: the open succeeds and the document takes the
//   file's path, even if the document refused the contents;
// - Load reporting an unexpected format: "Unexpected file format.", and the
//   document, changed by the partial load, becomes a new untitled one, whose
//   views are brought up to date with what it holds;
// - opening the file the document already is: nothing is read again;
// - a save that fails: "Failed to save document." (the reason as detail); the
//   old file is left whole (saves replace files atomically).
// Every question and message goes through the installed Prompts.
class DocumentManager {
public:
    // `document` and `recent` (may be nullptr) are not owned and must outlive the manager.
    DocumentManager(SdiDocument& document, DocumentType type, RecentFileList* recent);

    SdiDocument& Document() { return m_document; }
    const DocumentType& Type() const { return m_type; }

    // Called with the recent-file entries whenever they change (and at once).
    void SetRecentFilesObserver(std::function<void(const std::vector<std::string>&)> observer);
    std::vector<std::string> RecentFiles() const;

    // File New: after the save question, the document becomes untitled and
    // unmodified (its contents are the document's business) and its views get
    // their initial update.
    bool OnFileNew();
    // File Open: the open-file prompt with the type's filter and "All Files",
    // then OpenDocumentFile.
    OpenResult OnFileOpen();
    // Opens `path` (relative paths are taken from the current folder): the
    // save question, the read, Load, then path, title, recent list and the
    // views' initial update.
    OpenResult OpenDocumentFile(const std::string& path);
    // Opens recent entry `index`; an entry that fails to open leaves the list.
    OpenResult OpenRecentFile(std::size_t index);

    // File Save: to the document's file, or through Save As when it is
    // untitled or the file cannot be written.
    bool OnFileSave();
    // File Save As: the save-file prompt, then the save; the document takes the new path.
    bool OnFileSaveAs();
    // Saves a copy: the save-file prompt (no title of its own) pre-filled with
    // `initialPath`, then the save, which clears the modified flag; the
    // document's path, title and the recent list stay as they were.
    bool SaveCopy(const std::string& initialPath);

    // Before the document is replaced or the application ends: when modified,
    // asks "Save changes to %1?" (Yes: save, No: go on, Cancel: stop). true
    // when the caller may go on.
    bool SaveModified();

    // The framework's handlers: the document's (Save, Save As) and the
    // application's (New, Open, the recent files). true when `id` was one.
    bool HandleDocumentCommand(int id);
    bool HandleApplicationCommand(int id);

private:
    bool DoSave(const std::string& path, bool replace);
    bool WriteDocument(const std::string& path);
    std::optional<std::string> PromptSave(const std::string& initial, const std::string& title);
    std::vector<FileFilter> Filters() const;
    void MakeUntitled();
    void SetPathName(const std::string& path);
    void InitialUpdateViews();
    void RecentChanged();

    SdiDocument& m_document;
    DocumentType m_type;
    RecentFileList* m_recent;
    std::function<void(const std::vector<std::string>&)> m_recentObserver;
};

// The file named on a command line (arguments without the program name): the
// first argument that is not an option ("-..."); after "--" every argument is
// a name.
std::optional<std::string> CommandLineFile(const std::vector<std::string>& arguments);
