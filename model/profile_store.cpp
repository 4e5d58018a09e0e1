/*
 * Keeps an INI profile in memory as ordered sections of ordered entries and mirrors every change
 * to disk. Each public write first calls Load() to re-read the file, edits m_sections, then calls
 * Save(), which rebuilds the whole text and replaces the file atomically. Load() goes through
 * ReadText(), which decides whether the file may be read at all. Its first refusal is kept in
 * m_refusal for the rest of the run; from then on Load() leaves m_sections as it is and Save()
 * fails without writing. GetInt and GetString use only the in-memory copy and never touch the
 * file.
 */
#include "profile_store.h"

#include "ascii_text.h"
#include "diagnostic_log.h"
#include "file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return EqualIgnoringAsciiCase(a, b);
}

std::string Trim(const std::string& text) {
    return ::Trim(text, " \t\r");
}

// A lone `"` has size 1 and is not taken as quoted, so it stays a literal one-character value.
bool Quoted(const std::string& value) {
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// A quoted value's backslashes and line ends, escaped to keep it on one line.
std::string Escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Only the escapes Escape() writes are taken; any other backslash stays.
std::string Unescape(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // At the last character `next` is '\0', so a trailing backslash is copied as it is.
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] == '\\' && (next == '\\' || next == 'n' || next == 'r')) {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// A value as people write it by hand: blanks around it do not count, and
// everything else is taken literally, backslashes included. One in double
// quotes loses them (as the Windows profile functions have it) and has its
// escapes undone.
std::string ReadValue(const std::string& text) {
    const std::string value = Trim(text);
    return Quoted(value) ? Unescape(value.substr(1, value.size() - 2)) : value;
}

// The form of `value` that ReadValue() gives back unchanged: as it is where it
// can be, else quoted and escaped.
std::string WrittenValue(const std::string& value) {
    // Example: "a b" is written as it is, while " a" (leading blank), "x\ny" (line end) and
    // "\"q\"" (enclosing quotes) are quoted and escaped, because ReadValue would trim, split or
    // unquote them.
    const bool literal =
        value.find_first_of("\r\n") == std::string::npos && Trim(value) == value && !Quoted(value);
    return literal ? value : '"' + Escape(value) + '"';
}

// Names live in "[section]" and "entry=" forms, so they cannot hold line
// ends, brackets or "="; such names are refused rather than written broken.
bool ValidName(const std::string& name) {
    return !name.empty() && name.find_first_of("\r\n[]=") == std::string::npos &&
           Trim(name) == name;
}

// Each slash, control character and DEL becomes '_'. Example: "a/b" gives "a_b", and " . " trims
// to "." and then gives "_", so the key can never climb out of its folder.
std::string SafeFileName(const std::string& key) {
    std::string safe;
    for (unsigned char c : key) {
        safe += (c == '/' || c < 0x20 || c == 0x7F) ? '_' : char(c);
    }
    safe = Trim(safe);
    if (safe.empty() || safe == "." || safe == "..") {
        return "_";
    }
    return safe;
}

} // namespace

// Load() runs before any lookup. A refusal here means every later Save() fails, so the user is
// warned once.
ProfileStore::ProfileStore(std::string path) : m_path(std::move(path)) {
    Load();
    if (!m_refusal.empty()) {
        std::fprintf(stderr,
                     "warning: profile %s: %s; starting with default settings, and the "
                     "profile will not be written\n",
                     m_path.c_str(), m_refusal.c_str());
    }
}

// The file's text; the empty reason when it was read or is missing (text
// empty), else why it must be left alone.
std::string ProfileStore::ReadText(std::string& text) const {
    text.clear();
    struct stat link {};
    // Only a path that does not exist at all counts as missing. lstat sees a dangling link as
    // existing, so that case falls through to stat below.
    if (m_path.empty() || (::lstat(m_path.c_str(), &link) != 0 && errno == ENOENT)) {
        return {};
    }
    struct stat target {};
    // stat follows links, so the type check and the reported error are about the link's target.
    if (::stat(m_path.c_str(), &target) != 0) {
        return errno == ENOENT ? "a symbolic link to nothing" : std::strerror(errno);
    }
    if (!S_ISREG(target.st_mode)) {
        return "not a regular file";
    }
    // Asking for one byte more than the limit tells a file of exactly kMaxFileSize bytes, which is
    // accepted, apart from a larger one, which is refused.
    const Result<std::vector<std::uint8_t>> bytes = FileIo::ReadFile(m_path, kMaxFileSize + 1);
    if (!bytes) {
        const std::string& error = bytes.error();
        // The path prefix is stripped so that the constructor's warning, which already names the
        // path, does not show it twice.
        return error.rfind(m_path + ": ", 0) == 0 ? error.substr(m_path.size() + 2) : error;
    }
    if (bytes->size() > kMaxFileSize) {
        return "larger than " + std::to_string(kMaxFileSize / (1024 * 1024)) + " MiB";
    }
    text.assign(bytes->begin(), bytes->end());
    return {};
}

void ProfileStore::Load() {
    std::string contents;
    std::string refusal = ReadText(contents);
    DebugLine(DebugCategory::Profile, "read " + m_path + ": " + (refusal.empty() ? "ok" : refusal));
    // A refused read returns before m_sections is touched, so values stored during the run stay in
    // memory.
    if (!refusal.empty()) {
        // Once refused, the file stays refused for the run: a write must not
        // replace what could not be read.
        if (m_refusal.empty()) {
            m_refusal = std::move(refusal);
        }
        return;
    }
    // A file that reads now but was refused earlier is still ignored. A successful read, even of a
    // file that has since gone missing (empty text), replaces m_sections entirely.
    if (!m_refusal.empty()) {
        return;
    }
    std::istringstream in(contents);
    std::vector<Section> sections;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == ';' || text[0] == '#') {
            continue;
        }
        if (text.front() == '[') {
            // A header without its closing bracket is skipped, so the entries under it join the
            // previous section.
            if (text.back() != ']') {
                continue;
            }
            const std::string name = Trim(text.substr(1, text.size() - 2));
            Section* existing = nullptr;
            for (auto& s : sections) {
                if (SameName(s.name, name)) {
                    existing = &s;
                }
            }
            // Duplicate sections are merged as they are met, so the list never holds the same name
            // twice and the search finds at most one.
            if (!existing) {
                sections.push_back({name, {}});
            } else if (existing != &sections.back()) {
                // A section written twice: its entries join the first one.
                Section moved = std::move(*existing);
                sections.erase(sections.begin() + (existing - sections.data()));
                sections.push_back(std::move(moved));
            }
            continue;
        }
        const auto equals = line.find('=');
        // Entries before the first section header have nowhere to go and are dropped.
        if (equals == std::string::npos || sections.empty()) {
            continue;
        }
        // The name is taken from the untrimmed line, so a value may itself contain '=' after the
        // first one.
        const std::string name = Trim(line.substr(0, equals));
        if (name.empty()) {
            continue;
        }
        std::string value = ReadValue(line.substr(equals + 1));
        auto& entries = sections.back().entries;
        bool replaced = false;
        // A repeated entry name keeps the last value read, in the first entry's place.
        for (auto& e : entries) {
            if (SameName(e.name, name)) {
                e.value = value;
                replaced = true;
            }
        }
        if (!replaced) {
            entries.push_back({name, std::move(value)});
        }
    }
    m_sections = std::move(sections);
}

Result<void> ProfileStore::Save() {
    if (!m_refusal.empty()) {
        return Failure(m_path + ": " + m_refusal + "; the profile is not written");
    }
    std::ostringstream out;
    for (const auto& section : m_sections) {
        // Sections left without entries are not written. This is how RemoveEntry and an empty
        // WriteSection make a section disappear from the file.
        if (section.entries.empty()) {
            continue;
        }
        out << '[' << section.name << "]\n";
        for (const auto& entry : section.entries) {
            out << entry.name << '=' << WrittenValue(entry.value) << '\n';
        }
        out << '\n';
    }
    const std::string text = out.str();
    // The company folder may not exist yet on the first write, so it is created first.
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return Failure("Cannot create folder \"" + folder.string() + "\": " + ec.message());
        }
    }
    const Result<void> written =
        FileIo::WriteFileAtomically(m_path, std::vector<std::uint8_t>(text.begin(), text.end()));
    DebugLine(DebugCategory::Profile, "write " + m_path + ": " + (written ? "ok" : written.error()));
    return written;
}

const ProfileStore::Entry* ProfileStore::Find(const std::string& section,
                                              const std::string& entry) const {
    // Sections and entries hold no duplicate names after Load(), so the first match is the only
    // one.
    for (const auto& s : m_sections) {
        if (!SameName(s.name, section)) {
            continue;
        }
        for (const auto& e : s.entries) {
            if (SameName(e.name, entry)) {
                return &e;
            }
        }
    }
    return nullptr;
}

int ProfileStore::GetInt(const std::string& section, const std::string& entry, int fallback) const {
    const Entry* found = Find(section, entry);
    if (!found) {
        return fallback;
    }
    // strtol skips leading blanks but leaves trailing ones at *end, so trimming first lets " 12 "
    // read as 12.
    const std::string text = Trim(found->value);
    if (text.empty()) {
        return fallback;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Example: "12abc" stops at 'a' and "99999999999" sets ERANGE or exceeds int, so both give the
    // fallback.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        return fallback;
    }
    return static_cast<int>(value);
}

std::string ProfileStore::GetString(const std::string& section, const std::string& entry,
                                    const std::string& fallback) const {
    const Entry* found = Find(section, entry);
    return found ? found->value : fallback;
}

Result<void> ProfileStore::Store(const std::string& section, const std::string& entry,
                                 const std::string& value) {
    // Names are checked before Load(), so a refused name leaves the file unread and unwritten.
    if (!ValidName(section) || !ValidName(entry)) {
        return Failure("Invalid profile name \"" + section + "\" / \"" + entry + "\"");
    }
    // Take in what another run wrote since, so its values are not lost.
    Load();
    Section* target = nullptr;
    for (auto& s : m_sections) {
        if (SameName(s.name, section)) {
            target = &s;
        }
    }
    if (!target) {
        m_sections.push_back({section, {}});
        target = &m_sections.back();
    }
    for (auto& e : target->entries) {
        if (SameName(e.name, entry)) {
            e.value = value;
            return Save();
        }
    }
    target->entries.push_back({entry, value});
    return Save();
}

Result<void> ProfileStore::WriteInt(const std::string& section, const std::string& entry,
                                    int value) {
    return Store(section, entry, std::to_string(value));
}

Result<void> ProfileStore::WriteString(const std::string& section, const std::string& entry,
                                       const std::string& value) {
    return Store(section, entry, value);
}

Result<void> ProfileStore::RemoveEntry(const std::string& section, const std::string& entry) {
    Load();
    bool removed = false;
    for (auto& s : m_sections) {
        if (SameName(s.name, section)) {
            removed |= std::erase_if(s.entries,
                                     [&](const Entry& e) { return SameName(e.name, entry); }) > 0;
        }
    }
    // Nothing matched, so nothing is written. This includes the refused case, where Save() would
    // only fail.
    if (!removed) {
        return {};
    }
    return Save();
}

Result<void>
ProfileStore::WriteSection(const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
    if (!ValidName(section)) {
        return Failure("Invalid profile section name \"" + section + "\"");
    }
    for (const auto& [name, value] : entries) {
        if (!ValidName(name)) {
            return Failure("Invalid profile entry name \"" + name + "\"");
        }
    }
    Load();
    // All sections of that name are dropped and the new one goes to the end, so a rewritten
    // section moves to the end of the file.
    std::erase_if(m_sections, [&](const Section& s) { return SameName(s.name, section); });
    Section replacement{section, {}};
    for (const auto& [name, value] : entries) {
        replacement.entries.push_back({name, value});
    }
    m_sections.push_back(std::move(replacement));
    return Save();
}

std::string ProfileFilePath(const std::string& configDir, const std::string& company,
                            const std::string& application) {
    std::string path = configDir;
    // A trailing slash is added only when missing, so "dir" and "dir/" give the same path.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + SafeFileName(company) + '/' + SafeFileName(application) + ".ini";
}
