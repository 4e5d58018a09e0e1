#pragma once

#include <string>
#include <utility>
#include <vector>

// The per-user profile: integer and text values under a section and an entry,
// kept in an INI file. Section and entry names match without regard to letter
// case ("RECENT" and "Recent" are one section). Every write goes through to
// the file at once, atomically, after taking in what another run may have
// written meanwhile; a missing, unreadable or malformed file reads as empty
// (malformed lines are skipped) and never stops the program. Qt-free.
class ProfileStore {
public:
    // Reads the file at `path` now if it exists.
    explicit ProfileStore(std::string path);

    const std::string& Path() const { return m_path; }

    // The value as an integer; `fallback` when there is none or it is not a
    // decimal integer within range.
    int GetInt(const std::string& section, const std::string& entry, int fallback) const;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& fallback) const;

    // Store the value and write the file. false (with LastError() set) when
    // the file cannot be written; the value is still kept for this run.
    bool WriteInt(const std::string& section, const std::string& entry, int value);
    bool WriteString(const std::string& section, const std::string& entry,
                     const std::string& value);

    // Replaces the whole section with `entries` (name, value) in that order,
    // in one write; an empty list removes the section.
    bool WriteSection(const std::string& section,
                      const std::vector<std::pair<std::string, std::string>>& entries);

    // Why the last write failed, for a person.
    const std::string& LastError() const { return m_lastError; }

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
    bool Save();
    const Entry* Find(const std::string& section, const std::string& entry) const;
    bool Store(const std::string& section, const std::string& entry, const std::string& value);

    std::string m_path;
    std::vector<Section> m_sections;
    std::string m_lastError;
};

// The profile file for a company key and an application key under the user's
// configuration folder: "<configDir>/<company>/<application>.ini", with each
// key made safe as a file name (slashes and control characters become "_",
// surrounding blanks are dropped, an empty or dot name becomes "_").
std::string ProfileFilePath(const std::string& configDir, const std::string& company,
                            const std::string& application);
