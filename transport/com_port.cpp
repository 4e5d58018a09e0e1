#include "com_port.h"

#include "diagnostic_log.h"
#include "error_codes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kNsPerMs = 1'000'000;

std::int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

speed_t SpeedOf(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

tcflag_t CharacterSize(int dataBits) {
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

std::string OpenFailureReason(int error, const std::string& path) {
    switch (error) {
    case EACCES:
    case EPERM:
        return path + ": permission denied (is the user in the 'dialout' group?)";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return path + ": no such device";
    case EIO:
        return path + ": no such device (no serial hardware answers there)";
    case ENOTTY:
        return path + ": not a serial device";
    case EBUSY:
    case EWOULDBLOCK:
        return path + ": the device is busy (in use by another program)";
    default:
        return path + ": " + std::strerror(error);
    }
}

// A pseudo-terminal named by its number: once its owner has closed it, the
// number is handed to the next program that asks for one, so a reopen would
// reach a stranger. A symbolic link to one is its owner's to re-point, and a
// real serial device stays the same device when it comes back.
bool NamesAPseudoTerminal(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string normal =
        (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
    return normal.rfind("/dev/pts/", 0) == 0;
}

// The device a path leads to, for the diagnostic log.
std::string Resolved(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? path : real.string();
}

} // namespace

ComPort::ComPort(std::string path) : m_lastPath(std::move(path)) {}

ComPort::~ComPort() {
    Close();
}

ChannelResult ComPort::Open(const LineSettings& settings) {
    Close();
    m_settings = settings;
    std::string reason;
    if (OpenDevice(reason) < 0) {
        DebugLine(DebugCategory::Serial, "open " + m_lastPath + " failed: " + reason);
        return ChannelFailure(ErrPortOpen, reason);
    }
    m_path = m_lastPath;
    const ChannelResult applied = ApplySettings();
    if (DebugEnabled(DebugCategory::Serial)) {
        DebugLine(DebugCategory::Serial, "open " + m_lastPath + " (" + Resolved(m_lastPath) +
                                             ") at " + std::to_string(m_settings.baud) + " baud: " +
                                             (applied ? std::string("ok")
                                                      : "settings refused, error " +
                                                            std::to_string(applied.error().code)));
    }
    return applied;
}

int ComPort::OpenDevice(std::string& reason) {
    const int fd = ::open(m_lastPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = OpenFailureReason(errno, m_lastPath);
        return -1;
    }
    if (!::isatty(fd)) {
        reason = OpenFailureReason(ENOTTY, m_lastPath);
        ::close(fd);
        return -1;
    }
    // The port is ours alone: flock keeps out other programs that honour it,
    // TIOCEXCL keeps out any further open of a real tty.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        reason = OpenFailureReason(EBUSY, m_lastPath);
        ::close(fd);
        return -1;
    }
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
        reason = OpenFailureReason(errno, m_lastPath);
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    m_counters = ReadCounters();
    return 0;
}

ChannelResult ComPort::ApplySettings() {
    // Only what termios can really do: 5 to 8 data bits, no, odd or even
    // parity, one or two stop bits. Anything else is refused, not approximated.
    const int dataBits = m_settings.dataBits;
    const int parityCode = m_settings.parityCode;
    const bool supported = dataBits >= 5 && dataBits <= 8 && parityCode >= 0 && parityCode <= 2 &&
                           (m_settings.stopBitsCode == 0 || m_settings.stopBitsCode == 2);
    termios settings{};
    if (!supported || ::tcgetattr(m_fd, &settings) != 0) {
        return ChannelFailure(LineErrorsOr(ErrMode));
    }
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CharacterSize(dataBits) | CLOCAL | CREAD;
    if (parityCode == 1 || parityCode == 2) {
        settings.c_cflag |= PARENB | (parityCode == 1 ? PARODD : 0);
        settings.c_iflag |= INPCK;
    }
    if (m_settings.stopBitsCode == 2) {
        settings.c_cflag |= CSTOPB;
    }
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN 1 makes a non-blocking read with nothing queued fail with EAGAIN,
    // so that a read of 0 bytes can only mean the device hung up.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    m_wakeCount = 1;
    const speed_t speed = SpeedOf(m_settings.baud);
    if (speed == 0 || ::cfsetispeed(&settings, speed) != 0 ||
        ::cfsetospeed(&settings, speed) != 0 || ::tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        return ChannelFailure(LineErrorsOr(ErrMode));
    }
    termios applied{};
    if (::tcgetattr(m_fd, &applied) != 0 || ::cfgetospeed(&applied) != speed) {
        return ChannelFailure(LineErrorsOr(ErrMode));
    }
    m_applied = applied;
    // DTR and RTS on; a pseudo-terminal has no modem lines and says ENOTTY.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &lines);
    m_counters = ReadCounters();
    return 0;
}

// Exclusive mode is given up before the close: a pseudo-terminal keeps it for
// as long as its other side lives, which would refuse our own reopen.
void ComPort::ReleaseDevice() {
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

// What was written is the camera's (the last ACK of a run among it): it is
// let go out first, and only input is dropped.
void ComPort::Close() {
    if (m_fd >= 0) {
        DrainOutput();
        ::tcflush(m_fd, TCIFLUSH);
        ReleaseDevice();
        DebugLine(DebugCategory::Serial, "close " + m_lastPath);
    }
    m_path.clear();
}

// Waits, for the line time of what is queued and a margin, until the driver
// has sent its output. Output still stuck then (flow control, a peer that
// does not read) is dropped, so that the close cannot hang on it. False when
// output had to be dropped.
bool ComPort::DrainOutput() {
    constexpr std::int64_t kDrainMarginMs = 100;
    int queued = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued <= 0) {
        return true;
    }
    const std::int64_t lineMs = static_cast<std::int64_t>(queued) * 10 * 1000 /
                                (m_settings.baud > 0 ? m_settings.baud : 9600);
    if (WaitUntilSent(MonotonicMs() + lineMs + kDrainMarginMs)) {
        return true;
    }
    ::tcflush(m_fd, TCOFLUSH);
    return false;
}

ChannelResult ComPort::ReopenIfHungUp() {
    if (m_fd >= 0) {
        return 0;
    }
    if (NamesAPseudoTerminal(m_lastPath)) {
        return ChannelFailure(
            ErrIo, m_lastPath +
                       ": the pseudo-terminal hung up; its number may now belong to another "
                       "program, so it is not opened again by itself (choose the port again)");
    }
    std::string reason;
    if (OpenDevice(reason) < 0) {
        DebugLine(DebugCategory::Serial, "reopen " + m_lastPath + " failed: " + reason);
        return ChannelFailure(ErrIo, reason);
    }
    if (!ApplySettings()) {
        ReleaseDevice();
        return ChannelFailure(ErrIo,
                              m_lastPath + ": the device came back but refused the line settings");
    }
    DebugLine(DebugCategory::Serial, "reopened " + m_lastPath + " after it hung up");
    CountReconnect();
    return 0;
}

// The device went away: drop the descriptor but keep the port open as far as
// the rest of the system is concerned, so the next operation can reopen it.
Failure<ChannelError> ComPort::HangUp() {
    if (m_fd >= 0) {
        ReleaseDevice();
        DebugLine(DebugCategory::Serial, m_lastPath + " hung up");
    }
    return ChannelFailure(ErrIo);
}

ComPort::LineCounters ComPort::ReadCounters() const {
    LineCounters counters;
    serial_icounter_struct icount{};
    if (m_fd >= 0 && ::ioctl(m_fd, TIOCGICOUNT, &icount) == 0) {
        counters.valid = true;
        counters.frame = icount.frame;
        counters.overrun = icount.overrun;
        counters.parity = icount.parity;
        counters.brk = icount.brk;
        counters.bufOverrun = icount.buf_overrun;
    }
    return counters;
}

// The code of the line errors that arrived since the last look, or
// `fallbackCode` when there are none (or the device keeps no counters).
int ComPort::LineErrorsOr(int fallbackCode) {
    const LineCounters now = ReadCounters();
    std::uint32_t flags = 0;
    if (now.valid && m_counters.valid) {
        if (now.brk != m_counters.brk)
            flags |= LineError::kBreak;
        if (now.frame != m_counters.frame)
            flags |= LineError::kFrame;
        if (now.overrun != m_counters.overrun)
            flags |= LineError::kOverrun;
        if (now.bufOverrun != m_counters.bufOverrun)
            flags |= LineError::kRxOver;
        if (now.parity != m_counters.parity)
            flags |= LineError::kRxParity;
    }
    m_counters = now;
    return flags ? LineErrorCode(flags) : fallbackCode;
}

// 0 when a transfer of `count` bytes can start, else why not.
ChannelResult ComPort::ReadyFor(int count) {
    if (count <= 0) {
        return ChannelFailure(ErrByteCount);
    }
    if (!IsOpen()) {
        return ChannelFailure(ErrPortNotOpen);
    }
    return ReopenIfHungUp();
}

ChannelResult ComPort::Write(const std::uint8_t* bytes, int count, int timeoutMs) {
    if (ChannelResult ready = ReadyFor(count); !ready) {
        return ready;
    }
    const std::int64_t deadline = MonotonicMs() + static_cast<std::int64_t>(count) * timeoutMs;
    int written = 0;
    while (written < count) {
        const ssize_t n = ::write(m_fd, bytes + written, static_cast<std::size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            if (errno == EIO || errno == ENXIO || errno == EPIPE) {
                return WriteFailure(HangUp().error().code, 0);
            }
            ::tcflush(m_fd, TCOFLUSH);
            return WriteFailure(LineErrorsOr(ErrIo), 0);
        }
        const std::int64_t remaining = deadline - MonotonicMs();
        if (remaining <= 0) {
            break;
        }
        pollfd waits[2] = {{m_fd, POLLOUT, 0}, {CancelFd(), POLLIN, 0}};
        if (::poll(waits, 2, static_cast<int>(remaining)) > 0 &&
            (waits[0].revents & (POLLHUP | POLLERR))) {
            return WriteFailure(HangUp().error().code, 0);
        }
        if (waits[1].revents & POLLIN) {
            break;
        }
    }
    if (written < count) {
        // The framing layer sees the short count as a failed attempt; the
        // time-out code makes sure that a failure is never taken for success.
        m_unsentOutput = true;
        return WriteFailure(ErrTimeout, written);
    }
    m_unsentOutput = !WaitUntilSent(deadline);
    return written;
}

// write() hands the bytes to the driver; they are on the wire only when its
// output queue is empty. Waiting for that keeps the purge at the start of the
// next message from discarding a just-written acknowledgement.
bool ComPort::WaitUntilSent(std::int64_t deadline) {
    for (;;) {
        int queued = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued <= 0) {
            return true;
        }
        const std::int64_t remaining = deadline - MonotonicMs();
        if (remaining <= 0) {
            return false;
        }
        // The time the queued bytes need on the line at 10 bits a byte.
        const std::int64_t drainMs = 1 + static_cast<std::int64_t>(queued) * 10 * 1000 /
                                             (m_settings.baud > 0 ? m_settings.baud : 9600);
        ::poll(nullptr, 0, static_cast<int>(std::min(drainMs, remaining)));
    }
}

ChannelResult ComPort::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    if (ChannelResult ready = ReadyFor(count); !ready) {
        return ready;
    }
    const std::int64_t deadline = MonotonicMs() + static_cast<std::int64_t>(count) * timeoutMs;
    SleepWhileOnTheLine(count, deadline);
    int received = 0;
    for (;;) {
        // The wait comes before the read: an answer takes at least a byte
        // time, so a read first would almost always come back empty, one
        // wasted system call for every byte that arrives. Once the deadline
        // has passed, the wait only looks whether anything is there.
        const std::int64_t remaining = std::max<std::int64_t>(deadline - MonotonicMs(), 0);
        WakeForBytes(count - received);
        pollfd waits[2] = {{m_fd, POLLIN, 0}, {CancelFd(), POLLIN, 0}};
        const pollfd& wait = waits[0];
        const int ready = ::poll(waits, 2, static_cast<int>(remaining));
        if (ready == 0 || (waits[1].revents & POLLIN)) {
            break;
        }
        if (ready > 0 && !(wait.revents & POLLIN) &&
            (wait.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            return HangUp();
        }
        const ssize_t n =
            ::read(m_fd, buffer + received, static_cast<std::size_t>(count - received));
        if (n > 0) {
            received += static_cast<int>(n);
            if (received == count) {
                return count;
            }
            continue;
        }
        if (n == 0 || (n < 0 && (errno == EIO || errno == ENXIO))) {
            return HangUp();
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return HangUp();
        }
    }
    ::tcflush(m_fd, TCIFLUSH);
    return ChannelFailure(LineErrorsOr(ErrTimeout));
}

// The driver wakes a waiting reader for every byte it takes in, even when
// the poll then goes back to sleep until VMIN bytes are there: a reply of
// ten bytes paced at the line's speed costs ten wake-ups. Bytes still on the
// line cannot arrive sooner than the line carries them, so a read first
// sleeps out the line time of all but the last few of them (10 bits a byte,
// never past the deadline), and the poll after it wakes only for those few.
// The few absorb the sleep's own lateness; what has arrived is not waited for.
void ComPort::SleepWhileOnTheLine(int count, std::int64_t deadlineMs) {
    constexpr int kBytesLeftToPoll = 2;
    int queued = 0;
    if (count <= kBytesLeftToPoll || m_settings.baud <= 0 || ::ioctl(m_fd, TIOCINQ, &queued) != 0) {
        return;
    }
    const int onTheLine = count - queued - kBytesLeftToPoll;
    if (onTheLine <= 0) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nowNs = now.tv_sec * kNsPerSecond + now.tv_nsec;
    const std::int64_t lineNs =
        static_cast<std::int64_t>(onTheLine) * 10 * kNsPerSecond / m_settings.baud;
    const std::int64_t wakeNs = std::min(nowNs + lineNs, deadlineMs * kNsPerMs);
    const timespec wake{static_cast<time_t>(wakeNs / kNsPerSecond),
                        static_cast<long>(wakeNs % kNsPerSecond)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
}

// A poll on a terminal reports input only once VMIN bytes are there (with
// VTIME 0), so a read of several bytes wakes once instead of once a byte; a
// read still takes whatever has arrived.
void ComPort::WakeForBytes(int count) {
    const int wanted = std::clamp(count, 1, 255);
    if (wanted == m_wakeCount) {
        return;
    }
    termios settings = m_applied;
    settings.c_cc[VMIN] = static_cast<cc_t>(wanted);
    if (::tcsetattr(m_fd, TCSANOW, &settings) == 0) {
        m_wakeCount = wanted;
    }
}

ChannelResult ComPort::Purge(int flags) {
    if (!IsOpen()) {
        return ChannelFailure(ErrPortNotOpen);
    }
    if (ChannelResult reopened = ReopenIfHungUp(); !reopened) {
        return reopened;
    }
    // Every write waits until its bytes have left the driver, so output is
    // left queued only when a write ran out of time; anything else queued is
    // already on its way (a pseudo-terminal's peer may simply not have read
    // it yet) and would otherwise be lost, an acknowledgement among it.
    // Output left by a write that ran out of time is still given its line
    // time to go; only what stays stuck after that is dropped.
    if ((flags & kPurgeTxClear) && m_unsentOutput) {
        m_unsentOutput = false;
        DrainOutput();
    }
    if ((flags & kPurgeRxClear) && ::tcflush(m_fd, TCIFLUSH) != 0) {
        DebugLine(DebugCategory::Serial, "purge of " + m_lastPath + " refused");
        return ChannelFailure(ErrPurge);
    }
    if (flags & kPurgeRxClear) {
        DebugLine(DebugCategory::Serial, "purged the input of " + m_lastPath);
    }
    return 0;
}
