#pragma once

#include "serial_link.h"
#include "test_process.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace simtest {

inline std::string Hex2(int value) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
    return digits;
}

// STX, text, ETX and the checksum digits: a PC frame, or a camera reply for
// six data characters.
inline std::string Frame(const std::string& text) {
    std::string frame = "\x02" + text + "\x03";
    return frame + Hex2(CSerialLink::Checksum(reinterpret_cast<const std::uint8_t*>(frame.data()),
                                              static_cast<int>(frame.size())));
}

using testproc::NowMs;
using testproc::TempDir;

// Opens a serial device raw, as a serial client would. -1 on failure.
inline int OpenRawSerial(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd, TCSANOW, &settings);
    return fd;
}

inline bool WriteAll(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Reads until `count` bytes are in, the line hangs up, or `timeoutMs` passes.
inline std::string ReadBytes(int fd, std::size_t count, int timeoutMs = 5000) {
    const std::int64_t deadline = NowMs() + timeoutMs;
    std::string got;
    while (got.size() < count) {
        const std::int64_t left = deadline - NowMs();
        pollfd wait{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        char chunk[64];
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, count - got.size()));
        if (n <= 0) {
            break;
        }
        got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
}

} // namespace simtest
