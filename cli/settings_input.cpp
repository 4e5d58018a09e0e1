/*
 * Reads a settings file, decodes it and pairs the values with the SHA-256 of the same bytes. A
 * failed read comes back with damaged false; a failed decode names the path and sets damaged.
 */
#include "settings_input.h"

#include "file_io.h"
#include "settings_file.h"
#include "sha256.h"

#include <string_view>

Result<SettingsInput, SettingsInputError> ReadSettingsInput(const std::string& path) {
    const Result<std::vector<std::uint8_t>> bytes = FileIo::ReadFile(path, SettingsFile::kMaxFileSize);
    if (!bytes) {
        return Failure(SettingsInputError{bytes.error(), false});
    }
    auto values = SettingsFile::Decode(bytes->data(), bytes->size());
    if (!values) {
        return Failure(SettingsInputError{path + ": " + values.error().problem, true});
    }
    return SettingsInput{*std::move(values),
                         Sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                                    bytes->size()))};
}
