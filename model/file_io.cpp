#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIo {

namespace {

bool ReadInto(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
              std::string& error) {
    // Non-blocking, so that a FIFO or a device named by mistake cannot hang
    // the open; anything but a regular file is refused before it is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = path + ": not a regular file";
        ::close(fd);
        return false;
    }
    bytes.clear();
    std::uint8_t chunk[4096];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return true;
}

std::string Failure(const std::string& path, int code) {
    return path + ": " + std::strerror(code);
}

// The permissions of the file being replaced, or those a new file would get.
mode_t TargetMode(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return status.st_mode & 07777;
    }
    static const mode_t creationMask = [] {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return mask;
    }();
    return 0666 & ~creationMask;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Makes the folders on the way to the file at `path` that do not exist yet.
bool CreateFoldersFor(const std::string& path, std::string& error) {
    const std::filesystem::path target(path);
    if (target.filename().empty()) {
        error = "No file name in \"" + path + "\"";
        return false;
    }
    const std::filesystem::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec) {
        error = "Cannot create folder \"" + folder.string() + "\": " + ec.message();
        return false;
    }
    return true;
}

// The file a save of `path` replaces: the path itself, or the file a
// symbolic link at it names. Empty, with the reason in `error`, when the save
// must not go ahead: the path names anything but a regular file the user may
// write, or a link that leads nowhere (a save would put a file in its place).
std::string SaveTarget(const std::string& path, std::string& error) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno == ENOENT) {
            return path;
        }
        error = Failure(path, errno);
        return {};
    }
    std::string target = path;
    if (S_ISLNK(link.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) {
            error = path + ": a symbolic link to a file that does not exist; nothing was saved";
            return {};
        }
        target = resolved;
        std::free(resolved);
    }
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        error = Failure(path, errno);
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        error = path + ": " + KindOf(status.st_mode) +
                ", not a regular file; only a settings file is replaced by a save";
        return {};
    }
    // Nobody may write a file without write permission, root included: it
    // was protected on purpose.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        error = path + ": the file is write-protected; nothing was saved";
        return {};
    }
    return target;
}

bool WriteAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                     std::string& error, MissingFolders missing) {
    if (missing == MissingFolders::Create && !CreateFoldersFor(path, error)) {
        return false;
    }
    const std::string target = SaveTarget(path, error);
    if (target.empty()) {
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        // Only a file written beside the old one can replace it whole; writing
        // over the old file in place could leave half of each behind.
        error = errno == EACCES || errno == EPERM || errno == EROFS
                    ? path + ": the folder is write-protected, so the file cannot be replaced "
                             "safely; save it to another folder"
                    : Failure(path, errno);
        return false;
    }
    const bool written =
        WriteAll(fd, bytes) && ::fchmod(fd, TargetMode(target)) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        error = Failure(path, written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = Failure(path, errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable once the folder is on disk too.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace

Result<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t limit) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadInto(path, limit, bytes, error)) {
        return ::Failure(std::move(error));
    }
    return bytes;
}

Result<void> WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 MissingFolders missing) {
    std::string error;
    if (!WriteAtomically(path, bytes, error, missing)) {
        return ::Failure(std::move(error));
    }
    return {};
}

} // namespace FileIo
