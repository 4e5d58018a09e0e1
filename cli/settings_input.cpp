#include "settings_input.h"

#include "file_io.h"
#include "settings_file.h"
#include "sha256.h"

#include <string_view>

SettingsInputStatus ReadSettingsInput(const std::string& path, SettingsInput& input,
                                      std::string& problem) {
    std::vector<std::uint8_t> bytes;
    if (!FileIo::ReadFile(path, SettingsFile::kMaxFileSize, bytes, problem)) {
        return SettingsInputStatus::Unreadable;
    }
    SettingsFile::Contents contents = SettingsFile::Decode(bytes.data(), bytes.size());
    if (contents.status != SettingsFile::Status::Ok) {
        problem = path + ": " + contents.problem;
        return SettingsInputStatus::Damaged;
    }
    input.values = std::move(contents.values);
    input.sha256 =
        Sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return SettingsInputStatus::Ok;
}
