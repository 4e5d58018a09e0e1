/*
 * Keeps one append-mode descriptor. Open swaps in a new file only once it has opened, Append
 * writes each text with its line end through WriteAll, and the destructor closes the descriptor.
 */
#include "message_log.h"

#include "write_all.h"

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
    WriteAll(m_fd, text + "\n");
}
