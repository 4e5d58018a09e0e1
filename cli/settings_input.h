#pragma once

#include "result.h"

#include <cstdint>
#include <string>
#include <vector>

// A settings file as vrqctl takes it in: its 129 values as stored and the
// SHA-256 of its bytes (for the audit log).
struct SettingsInput {
    std::vector<std::int32_t> values;
    std::string sha256;
};

// Why a settings file was not taken in: the reason, naming the file, and
// whether the file was read but holds no settings, or fewer than all.
struct SettingsInputError {
    std::string problem;
    bool damaged = false;
};

// Reads and decodes the file, all or nothing.
Result<SettingsInput, SettingsInputError> ReadSettingsInput(const std::string& path);
