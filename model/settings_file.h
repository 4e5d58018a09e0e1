#pragma once

#include "param_table.h"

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

enum class Status {
    Ok,        // the magic matched and all 129 values were read
    WrongType, // the leading text is not the magic (no value read)
    Truncated, // the data ended inside the text or the values
    Empty,     // no bytes at all: there is nothing to load
};

struct Contents {
    Status status = Status::Ok;
    std::vector<std::int32_t> values; // the values read, in index order (fewer when truncated)
    std::string problem;              // what is wrong, for a person
};

std::vector<std::uint8_t> Encode(const std::vector<std::int32_t>& values);

// Reads untrusted bytes: lengths are checked against what is there before
// anything is allocated.
Contents Decode(const std::uint8_t* data, std::size_t size);

} // namespace SettingsFile
