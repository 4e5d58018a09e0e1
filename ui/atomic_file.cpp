#include "atomic_file.h"

#include "file_io.h"

#include <filesystem>

namespace AtomicFile {

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::filesystem::path target(path);
    if (target.filename().empty()) {
        error = "No file name in \"" + path + "\"";
        return false;
    }
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "Cannot create folder \"" + folder.string() + "\": " + ec.message();
            return false;
        }
    }
    return FileIo::WriteFileAtomically(path, bytes, error);
}

bool Read(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
          std::string& error) {
    return FileIo::ReadFile(path, limit, bytes, error);
}

} // namespace AtomicFile
