#include "settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFile {

namespace {

// The largest file worth reading: the format is 540 bytes and bytes after the
// values are ignored, so a few kilobytes cover any text prefix we accept.
constexpr std::size_t kMaxReadSize = 1 << 20;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Remaining() const { return m_size - m_at; }

    std::optional<std::uint32_t> Unsigned(std::size_t width) {
        if (Remaining() < width) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= static_cast<std::uint32_t>(m_data[m_at + i]) << (8 * i);
        }
        m_at += width;
        return value;
    }

    const std::uint8_t* Take(std::size_t count) {
        if (Remaining() < count) {
            return nullptr;
        }
        const std::uint8_t* at = m_data + m_at;
        m_at += count;
        return at;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The length of a length-prefixed text: one byte below 255, else a 16-bit
// length, 0xFFFF announcing a 32-bit one. 0xFFFE marks UTF-16 text, whose
// length in characters follows in the same scheme.
std::optional<std::uint32_t> TextLength(Reader& in, bool& wide) {
    wide = false;
    for (;;) {
        const auto byte = in.Unsigned(1);
        if (!byte) {
            return std::nullopt;
        }
        if (*byte < 0xFF) {
            return *byte;
        }
        const auto word = in.Unsigned(2);
        if (!word) {
            return std::nullopt;
        }
        if (*word == 0xFFFE && !wide) {
            wide = true;
            continue;
        }
        if (*word < 0xFFFF) {
            return *word;
        }
        return in.Unsigned(4);
    }
}

Contents Truncated(std::string problem, std::vector<std::int32_t> values = {}) {
    return Contents{Status::Truncated, std::move(values), std::move(problem)};
}

} // namespace

std::vector<std::uint8_t> Encode(const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kFileSize);
    const std::size_t magicLength = sizeof kMagic - 1;
    bytes.push_back(static_cast<std::uint8_t>(magicLength));
    bytes.insert(bytes.end(), kMagic, kMagic + magicLength);
    for (std::int32_t value : values) {
        const auto u = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        }
    }
    return bytes;
}

Contents Decode(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return Contents{Status::Empty, {}, "The file is empty."};
    }
    Reader in(data, size);
    bool wide = false;
    const auto length = TextLength(in, wide);
    if (!length) {
        return Truncated("The file ends inside its leading text's length.");
    }
    const std::size_t byteLength = static_cast<std::size_t>(*length) * (wide ? 2 : 1);
    if (byteLength > in.Remaining()) {
        return Truncated("The file's leading text claims " + std::to_string(*length) +
                         " characters but the file is shorter.");
    }
    const std::uint8_t* raw = in.Take(byteLength);
    std::string text;
    text.reserve(*length);
    for (std::size_t i = 0; i < *length; ++i) {
        const unsigned c = wide ? raw[2 * i] | (raw[2 * i + 1] << 8) : raw[i];
        text.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    }
    if (text != kMagic) {
        return Contents{
            Status::WrongType, {}, "The file does not begin with \"" + std::string(kMagic) + "\"."};
    }
    std::vector<std::int32_t> values;
    values.reserve(kParamCount);
    for (int index = 0; index < kParamCount; ++index) {
        const auto value = in.Unsigned(4);
        if (!value) {
            return Truncated("The file ends after " + std::to_string(index) + " of " +
                                 std::to_string(kParamCount) + " values.",
                             std::move(values));
        }
        values.push_back(static_cast<std::int32_t>(*value));
    }
    return Contents{Status::Ok, std::move(values), {}};
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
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
    while (bytes.size() < kMaxReadSize) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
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

namespace {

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

} // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
    std::string target = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = Failure(path, errno);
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

} // namespace SettingsFile
