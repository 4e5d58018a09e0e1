/*
 * Keeps the raised state in an atomic flag and mirrors it on a nonblocking eventfd, so a poll() on
 * Fd() wakes while raised.
 */
#include "cancel_signal.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

CancelSignal::CancelSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelSignal::~CancelSignal() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void CancelSignal::Raise() {
    m_raised.store(true);
    if (m_fd >= 0) {
        const std::uint64_t one = 1;
        // Adding 1 makes the counter nonzero, hence readable; repeated raises only add to it.
        [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
    }
}

void CancelSignal::Clear() {
    m_raised.store(false);
    if (m_fd >= 0) {
        std::uint64_t count = 0;
        // One read zeroes the counter; with nothing raised, the nonblocking read returns at once.
        [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count);
    }
}
