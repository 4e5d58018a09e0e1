#pragma once

#include "param_table.h"
#include "result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The settings file: the length-prefixed text "VR-H57 Data Version1.00" and
// the 129 parameter values as little-endian 32-bit integers, 540 bytes.
namespace SettingsFile {

inline constexpr char kMagic[] = "VR-H57 Data Version1.00";
inline constexpr std::size_t kFileSize = 1 + sizeof kMagic - 1 + 4 * kParamCount;
// The most of a file worth reading: bytes after the values are ignored.
inline constexpr std::size_t kMaxFileSize = std::size_t{1} << 20;

// Why bytes are no settings file. A file of another type is told apart from
// one cut short (or empty): the application refuses the first with its own
// message and fails the open of the second.
struct DecodeError {
    bool wrongType = false; // the leading text is not the magic
    std::string problem;    // what is wrong, for a person
};

std::vector<std::uint8_t> Encode(const std::vector<std::int32_t>& values);

// The 129 values in index order. Reads untrusted bytes: lengths are checked
// against what is there before anything is allocated.
Result<std::vector<std::int32_t>, DecodeError> Decode(const std::uint8_t* data, std::size_t size);

} // namespace SettingsFile
