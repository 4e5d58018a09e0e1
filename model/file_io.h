#pragma once

#include "result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whole-file reads and atomic replacement, for settings files and the profile.
namespace FileIo {

// At most `limit` bytes from the start of a regular file, or why the file
// cannot be read or is not a regular file; a FIFO or a device named by
// mistake cannot hang the open.
Result<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t limit);

// Replaces the file atomically: a temporary file beside it, flushed, then a
// rename, so a reader sees the old or the new contents and a failed save
// leaves the previous file as it was. A symbolic link is followed (the file it
// names is replaced) and an existing file keeps its permissions. Only a path
// that does not exist yet or names a regular file the user may write is
// saved to; anything else (a FIFO, a device, a folder, a write-protected
// file, a link that leads nowhere) is refused before anything is written, and
// so is a file whose folder is write-protected, since it cannot be replaced
// whole. With MissingFolders::Create the folders leading to the file are made
// first where they do not exist yet. The failure says why, naming the path.
enum class MissingFolders { Refuse, Create };
Result<void> WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 MissingFolders missing = MissingFolders::Refuse);

} // namespace FileIo
