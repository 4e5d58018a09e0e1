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

bool MessageLog::Open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the log file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    return true;
}

void MessageLog::Append(const std::string& text) {
    if (m_fd < 0) {
        return;
    }
    WriteAll(m_fd, text + "\n");
}
