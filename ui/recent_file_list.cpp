/*
 * Keeps the recent-file list in memory, loaded once from the profile entries File1 onward, and
 * rewrites the profile section after every Add or Remove so both stay in step.
 */
#include "recent_file_list.h"

#include "profile_store.h"

#include <algorithm>

namespace {

std::string EntryName(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

RecentFileList::RecentFileList(ProfileStore& profile, std::size_t capacity)
    : m_profile(profile), m_capacity(capacity) {
    for (std::size_t i = 0; i < m_capacity; ++i) {
        // Only File1 to File<capacity> are read; empty entries and repeats of an earlier path are
        // skipped, so the list may come out shorter.
        const std::string path = m_profile.GetString(kSection, EntryName(i), "");
        if (!path.empty() &&
            std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end()) {
            m_entries.push_back(path);
        }
    }
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty() || m_capacity == 0) {
        return;
    }
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_capacity) {
        m_entries.resize(m_capacity);
    }
    Write();
}

void RecentFileList::Remove(std::size_t index) {
    if (index >= m_entries.size()) {
        return;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    Write();
}

void RecentFileList::Write() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // Names follow position, so after removing entry 0 the old File2 is written as File1.
        entries.emplace_back(EntryName(i), m_entries[i]);
    }
    m_profile.WriteSection(kSection, entries);
}
