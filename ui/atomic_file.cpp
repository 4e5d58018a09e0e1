/*
 * Wraps the file helpers in calls that return a bool and a message: Write checks the name and
 * creates missing folders before the atomic write, and Read copies the bytes out only on success.
 */
#include "atomic_file.h"

#include "file_io.h"

#include <filesystem>

namespace AtomicFile {

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::filesystem::path target(path);
    // An empty path or one ending in a separator names no file.
    if (target.filename().empty()) {
        error = "No file name in \"" + path + "\"";
        return false;
    }
    const std::filesystem::path folder = target.parent_path();
    // A bare file name has no parent and is written in the current folder.
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "Cannot create folder \"" + folder.string() + "\": " + ec.message();
            return false;
        }
    }
    const Result<void> written = FileIo::WriteFileAtomically(path, bytes);
    if (!written) {
        error = written.error();
    }
    return written.has_value();
}

bool Read(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
          std::string& error) {
    Result<std::vector<std::uint8_t>> read = FileIo::ReadFile(path, limit);
    if (!read) {
        error = read.error();
        return false;
    }
    bytes = *std::move(read);
    return true;
}

} // namespace AtomicFile
