#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ProfileStore;

// The most-recently-used file list kept in the profile (section "Recent File
// List", entries "File1" to "File<n>"), newest first. Every change is written
// through to the profile. Qt-free.
class RecentFileList {
public:
    // Reads the list from `profile` (not owned; must outlive the list).
    RecentFileList(ProfileStore& profile, std::size_t capacity);

    std::size_t Capacity() const { return m_capacity; }
    const std::vector<std::string>& Entries() const { return m_entries; }

    // Puts `path` first, dropping an older entry of the same path and the
    // oldest entry beyond the capacity.
    void Add(const std::string& path);

    // Removes entry `index` (0 is the newest); out of range: no change.
    void Remove(std::size_t index);

    static constexpr const char* kSection = "Recent File List";

private:
    void Write();

    ProfileStore& m_profile;
    std::size_t m_capacity;
    std::vector<std::string> m_entries;
};
