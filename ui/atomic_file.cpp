#include "atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

std::string Reason(const std::string& what, const std::string& path, int code) {
    return what + " \"" + path + "\": " + std::strerror(code);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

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
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = Reason("Cannot create a file beside", path, errno);
        return false;
    }
    // mkstemp creates the file for its owner only; a replaced file keeps the
    // permissions the user's umask gives a new one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !ok) {
        error = Reason("Cannot write", path, ok ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = Reason("Cannot replace", path, errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool Read(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
          std::string& error) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Reason("Cannot open", path, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = Reason("Cannot read", path, EISDIR);
        return false;
    }
    std::uint8_t buffer[4096];
    while (bytes.size() < limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit - bytes.size());
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = Reason("Cannot read", path, errno);
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return true;
}

} // namespace AtomicFile
