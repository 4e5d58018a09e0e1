#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A settings file as vrqctl takes it in: its 129 values as stored and the
// SHA-256 of its bytes (for the audit log).
struct SettingsInput {
    std::vector<std::int32_t> values;
    std::string sha256;
};

enum class SettingsInputStatus {
    Ok,
    Unreadable, // the file could not be read
    Damaged,    // it holds no settings, or fewer than all
};

// Reads and decodes the file, all or nothing; on failure the reason (naming
// the file) is in `problem`.
SettingsInputStatus ReadSettingsInput(const std::string& path, SettingsInput& input,
                                      std::string& problem);
