#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whole-file reads and atomic replacement, shared by the profile store and the
// document plumbing. Qt-free.
namespace AtomicFile {

// Replaces the file at `path` with `bytes`: a temporary file in the same
// folder, flushed to disk, then renamed over the old one, so a reader sees the
// old or the new contents and never a part. Missing folders are created.
// false with `error` (the reason, for a person) when anything fails; the old
// file is then as it was.
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

// Reads at most `limit` bytes from the start of the file at `path`. false
// with `error` set when the file cannot be opened or read.
bool Read(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
          std::string& error);

} // namespace AtomicFile
