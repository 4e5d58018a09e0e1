#pragma once

#include "command_target.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A view of a document: told when it is shown a new or newly opened
// document, and when the document changed.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // The document was created anew or opened; the default brings the view
    // up to date with OnUpdate(nullptr, 0).
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }

    // The document changed: `sender` is the view that changed it (it is not
    // told), `hint` what UpdateAllViews was given.
    virtual void OnUpdate(DocumentView* sender, long hint) = 0;
};

// What a load made of a file's bytes.
// Only Loaded changes the document; after the others it is as it was before
// the open (name, path, modified flag and contents).
enum class LoadResult {
    Loaded,           // the open succeeds
    UnexpectedFormat, // the bytes ended early or make no sense: the open fails
                      // with the framework's message
    Refused,          // the document refused the contents and told the user
                      // itself: the open fails
};

// The one document of a single-document application. The application's
// document derives from it, turns itself into bytes and back, and handles
// its own commands. The path, title and modified flag are kept here; the
// DocumentManager runs New, Open, Save, Save As and the "Save changes"
// question around it.
class SdiDocument : public CommandTarget {
public:
    // The bytes of a save (the framework's Serialize while storing).
    virtual std::vector<std::uint8_t> Store() = 0;

    // Takes in the bytes of the file at `path` (absolute), never empty: an
    // empty file is opened without calling Load. The framework's Serialize
    // while loading.
    virtual LoadResult Load(const std::vector<std::uint8_t>& bytes, const std::string& path) = 0;

    // How much of a file is read for Load; the rest is never looked at.
    virtual std::size_t MaxLoadSize() const { return std::size_t{1} << 20; }

    // The document's own commands; none by default.
    bool OnCommand(CommandMessage&) override { return false; }

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // The file the document was opened from or saved to; empty when untitled.
    const std::string& PathName() const { return m_path; }
    // The file's name without folder, or the untitled name.
    const std::string& Title() const { return m_title; }

    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    const std::vector<DocumentView*>& Views() const { return m_views; }

    // Tells every view but `sender` that the document changed.
    void UpdateAllViews(DocumentView* sender, long hint = 0);

private:
    friend class DocumentManager;

    std::string m_path;
    std::string m_title;
    bool m_modified = false;
    std::vector<DocumentView*> m_views;
};
