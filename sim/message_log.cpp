#include "message_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

MessageLog::~MessageLog() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

Result<void> MessageLog::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Failure("cannot open the log file " + path + ": " + std::strerror(errno));
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    return {};
}

void MessageLog::Append(const std::string& text) {
    if (m_fd < 0) {
        return;
    }
    const std::string line = text + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}
