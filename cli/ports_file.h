#pragma once

#include <string>
#include <vector>

// The devices of a ports file (vrqctl --ports-file), one a line, as --port
// takes them; blank lines and lines starting with # are skipped. The file must
// be a regular file of at most kMaxPortsFileSize bytes holding text: a FIFO, a
// device or a file in another encoding (UTF-16, say) is refused with the line
// that is not text. Returns what is wrong, or the empty text.
std::string ReadPortsFile(const std::string& path, std::vector<std::string>& devices);

inline constexpr std::size_t kMaxPortsFileSize = 1024 * 1024;
