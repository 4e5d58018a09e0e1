#pragma once

#include "result.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The per-user profile: integer and text values under a section and an entry,
// kept in an INI file. Section and entry names match without regard to letter
// case ("RECENT" and "Recent" are one section). Every write goes through to
// the file at once, atomically, after taking in what another run may have
// written meanwhile; a missing or malformed file reads as empty (malformed
// lines are skipped) and never stops the program.
//
// Values read as the Windows profile functions read them: blanks around a
// value do not count, backslashes are plain characters, and a value in double
// quotes loses them. A value that would not read back as it is (a line end,
// blanks at either end, enclosing quotes) is written in quotes, with its
// backslashes and line ends escaped inside them, so every value written reads
// back unchanged.
//
// Only a regular file of at most kMaxFileSize bytes is read, opened without
// blocking: a FIFO, a device, a link to one, an oversized or unreadable file
// is refused with a warning on standard error, the run starts with empty
// values, and that file is never written over (writes keep their values for
// the run only).
class ProfileStore {
public:
    static constexpr std::size_t kMaxFileSize = 1024 * 1024;

    // Reads the file at `path` now if it exists.
    explicit ProfileStore(std::string path);

    const std::string& Path() const { return m_path; }

    // The value as an integer; `fallback` when there is none or it is not a
    // decimal integer within range.
    int GetInt(const std::string& section, const std::string& entry, int fallback) const;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& fallback) const;

    // Store the value and write the file. A failure says why the file cannot
    // be written, for a person; the value is still kept for this run.
    Result<void> WriteInt(const std::string& section, const std::string& entry, int value);
    Result<void> WriteString(const std::string& section, const std::string& entry,
                             const std::string& value);

    // Removes the entry (and its section when that becomes empty) and writes
    // the file; nothing is written when there was nothing to remove.
    Result<void> RemoveEntry(const std::string& section, const std::string& entry);

    // Replaces the whole section with `entries` (name, value) in that order,
    // in one write; an empty list removes the section.
    Result<void> WriteSection(const std::string& section,
                              const std::vector<std::pair<std::string, std::string>>& entries);

    // Why the file was not read and will not be written; empty when it was
    // read, or is missing and may be created.
    const std::string& Refusal() const { return m_refusal; }

private:
    struct Entry {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    void Load();
    std::string ReadText(std::string& text) const;
    Result<void> Save();
    const Entry* Find(const std::string& section, const std::string& entry) const;
    Result<void> Store(const std::string& section, const std::string& entry,
                       const std::string& value);

    std::string m_path;
    std::vector<Section> m_sections;
    std::string m_refusal;
};

// The profile file for a company key and an application key under the user's
// configuration folder: "<configDir>/<company>/<application>.ini", with each
// key made safe as a file name (slashes and control characters become "_",
// surrounding blanks are dropped, an empty or dot name becomes "_").
std::string ProfileFilePath(const std::string& configDir, const std::string& company,
                            const std::string& application);
