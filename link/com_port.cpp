/*
 * Drives a POSIX serial device as a ByteChannel, reporting every failure to the shared
 * CErrorState. Open stores the requested settings, OpenDevice takes the descriptor exclusively,
 * and ApplySettings puts the line into raw mode. HangUp drops the descriptor but keeps m_path and
 * the stored settings, so EnsureDevice can reopen and reconfigure the device at the next
 * operation. Write and Read loop over non-blocking calls and use poll to wait against a deadline
 * of count times the per-byte time-out. Kernel line-error counters are snapshotted and compared
 * later, so a specific line error can replace a generic failure code.
 */
#include "com_port.h"

#include "error_codes.h"
#include "error_state.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Uses CLOCK_MONOTONIC, so the deadlines in Write and Read are not moved by changes to the wall
// clock.
std::int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Only the eight listed rates map to a termios speed. Any other rate gives 0, which ApplySettings
// refuses with ErrMode before it changes the device.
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

// Any count other than 5, 6 or 7 falls back to 8 data bits.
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

// Turns an errno from opening or locking into a message that names the path. OpenDevice passes
// EBUSY itself when flock fails, so a lock held elsewhere reads as busy.
std::string OpenFailureReason(int error, const std::string& path) {
    switch (error) {
    case EACCES:
    case EPERM:
        return path + ": permission denied (is the user in the 'dialout' group?)";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return path + ": no such device";
    case EBUSY:
    case EWOULDBLOCK:
        return path + ": the device is busy (in use by another program)";
    default:
        return path + ": " + std::strerror(error);
    }
}

} // namespace

ComPort::ComPort(CErrorState& errors) : m_errors(errors) {}

ComPort::~ComPort() {
    Close();
}

// Close comes first, so a second Open never keeps the previous descriptor. The settings are stored
// before the attempt, so that EnsureDevice can reapply the same ones on a later reopen.
int ComPort::Open(const std::string& path, int baud, int dataBits, int stopBitsCode,
                  int parityCode) {
    Close();
    m_lastPath = path;
    m_baud = baud;
    m_dataBits = dataBits;
    m_stopBitsCode = stopBitsCode;
    m_parityCode = parityCode;
    std::string reason;
    if (OpenDevice(reason) < 0) {
        return m_errors.SetError(ErrPortOpen, reason);
    }
    // m_path is set only once the descriptor is held, and before the line settings are applied.
    m_path = path;
    return ApplySettings();
}

int ComPort::OpenDevice(std::string& reason) {
    // O_NONBLOCK keeps open from waiting and makes later reads and writes return EAGAIN instead of
    // blocking. O_NOCTTY keeps the port from becoming the controlling terminal.
    const int fd = ::open(m_lastPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = OpenFailureReason(errno, m_lastPath);
        return -1;
    }
    // The port is ours alone: flock keeps out other programs that honour it,
    // TIOCEXCL keeps out any further open of a real tty.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        reason = OpenFailureReason(EBUSY, m_lastPath);
        ::close(fd);
        return -1;
    }
    // ENOTTY and EINVAL are tolerated, so a descriptor without exclusive mode still opens. Only
    // other errors refuse the port.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
        reason = OpenFailureReason(errno, m_lastPath);
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    return 0;
}

int ComPort::ApplySettings() {
    termios settings{};
    if (::tcgetattr(m_fd, &settings) != 0) {
        return RecordLineErrors(ErrMode);
    }
    ::cfmakeraw(&settings);
    // Clears the size, parity, stop-bit and hardware flow-control bits before setting them from
    // the stored codes, so nothing is left over from the device's earlier configuration.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CharacterSize(m_dataBits) | CLOCAL | CREAD;
    // Parity code 1 selects odd parity and 2 selects even; any other code leaves parity off. INPCK
    // turns on parity checking of input.
    if (m_parityCode == 1 || m_parityCode == 2) {
        settings.c_cflag |= PARENB | (m_parityCode == 1 ? PARODD : 0);
        settings.c_iflag |= INPCK;
    }
    // Only stop-bits code 2 selects two stop bits; every other code means one.
    if (m_stopBitsCode == 2) {
        settings.c_cflag |= CSTOPB;
    }
    // Software flow control is turned off, so XON and XOFF bytes inside binary data pass through
    // unchanged.
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN 1 makes a non-blocking read with nothing queued fail with EAGAIN,
    // so that a read of 0 bytes can only mean the device hung up.
    settings.c_cc[VMIN] = 1;
    // No inter-byte timer is set; all waiting is done by poll in Read and Write.
    settings.c_cc[VTIME] = 0;
    const speed_t speed = SpeedOf(m_baud);
    if (speed == 0 || ::cfsetispeed(&settings, speed) != 0 ||
        ::cfsetospeed(&settings, speed) != 0 || ::tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        return RecordLineErrors(ErrMode);
    }
    // Reads the settings back, because tcsetattr reports success when any of the requested changes
    // took effect. A driver that kept another output speed is refused here.
    termios applied{};
    if (::tcgetattr(m_fd, &applied) != 0 || ::cfgetospeed(&applied) != speed) {
        return RecordLineErrors(ErrMode);
    }
    // DTR and RTS on; a pseudo-terminal has no modem lines and says ENOTTY.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &lines);
    // Baseline for RecordLineErrors, so that only line errors arising after this open are
    // reported.
    m_counters = ReadCounters();
    return 0;
}

// Exclusive mode is given up before the close: a pseudo-terminal keeps it for
// as long as its other side lives, which would refuse our own reopen.
void ComPort::ReleaseDevice() {
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    // -1 means no descriptor is held; Close, EnsureDevice and HangUp all test m_fd >= 0.
    m_fd = -1;
}

void ComPort::Close() {
    if (m_fd >= 0) {
        ::tcflush(m_fd, TCIOFLUSH);
        ReleaseDevice();
    }
    // Clearing m_path marks the port closed even when HangUp has already dropped the descriptor.
    m_path.clear();
}

// Reopens with the stored path and settings after a hang-up. If the settings cannot be applied,
// the new descriptor is released again, so m_fd is either -1 or fully configured. The open failure
// reason is discarded here; callers record ErrIo.
bool ComPort::EnsureDevice() {
    if (m_fd >= 0) {
        return true;
    }
    std::string reason;
    if (OpenDevice(reason) < 0) {
        return false;
    }
    if (ApplySettings() < 0) {
        ReleaseDevice();
        return false;
    }
    return true;
}

// The device went away: drop the descriptor but keep the port open as far as
// the rest of the system is concerned, so the next operation can reopen it.
int ComPort::HangUp() {
    if (m_fd >= 0) {
        ReleaseDevice();
    }
    // Returns the negative result of SetError, so Read can hand it straight back as its own
    // result.
    return m_errors.SetError(ErrIo);
}

// If the descriptor is missing or TIOCGICOUNT fails, valid stays false and RecordLineErrors falls
// back to its plain code.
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

// Records the line errors that arrived since the last look, or `fallbackCode`
// when there are none (or the device keeps no counters).
int ComPort::RecordLineErrors(int fallbackCode) {
    const LineCounters now = ReadCounters();
    std::uint32_t flags = 0;
    // Both snapshots must be valid. For example, if the frame count rose from 3 to 4 while the
    // parity count stayed at 0, only kFrame is flagged.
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
    // The baseline moves on, so the same error is not reported again at the next failure.
    m_counters = now;
    return m_errors.SetError(flags ? LineErrorCode(flags) : fallbackCode);
}

int ComPort::Write(const std::uint8_t* bytes, int count, int timeoutMs) {
    // A count of zero or less is refused before the port or the device is checked.
    if (count <= 0) {
        return m_errors.SetError(ErrByteCount);
    }
    if (!IsOpen()) {
        return m_errors.SetError(ErrPortNotOpen);
    }
    if (!EnsureDevice()) {
        return m_errors.SetError(ErrIo);
    }
    // The deadline covers the whole transfer; 10 bytes at 50 ms each gives 500 ms. The 64-bit
    // product cannot overflow int.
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
        // EIO, ENXIO and EPIPE mean the device is gone. Other errors flush the output queue and
        // record any line errors. Either way, 0 bytes accepted is returned and the error is left
        // in the error state.
        if (n < 0 && errno != EAGAIN) {
            if (errno == EIO || errno == ENXIO || errno == EPIPE) {
                HangUp();
                return 0;
            }
            ::tcflush(m_fd, TCOFLUSH);
            RecordLineErrors(ErrIo);
            return 0;
        }
        // Reached on EAGAIN or a zero-byte write. The loop waits for room until the deadline, then
        // tries again.
        const std::int64_t remaining = deadline - MonotonicMs();
        if (remaining <= 0) {
            // On time-out, the count written so far is returned without recording an error.
            break;
        }
        pollfd wait{m_fd, POLLOUT, 0};
        // Only a positive poll carrying POLLHUP or POLLERR ends the write. A plain poll time-out
        // loops back, and the next pass finds the deadline passed.
        if (::poll(&wait, 1, static_cast<int>(remaining)) > 0 &&
            (wait.revents & (POLLHUP | POLLERR))) {
            HangUp();
            return 0;
        }
    }
    return written;
}

int ComPort::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    // Read returns either the full count or a negative code; bytes of an incomplete reply are
    // never passed on.
    if (count <= 0) {
        return m_errors.SetError(ErrByteCount);
    }
    if (!IsOpen()) {
        return m_errors.SetError(ErrPortNotOpen);
    }
    if (!EnsureDevice()) {
        return m_errors.SetError(ErrIo);
    }
    const std::int64_t deadline = MonotonicMs() + static_cast<std::int64_t>(count) * timeoutMs;
    int received = 0;
    for (;;) {
        const ssize_t n =
            ::read(m_fd, buffer + received, static_cast<std::size_t>(count - received));
        if (n > 0) {
            received += static_cast<int>(n);
            if (received == count) {
                return count;
            }
            continue;
        }
        // EIO and ENXIO are the other signs that the device has gone.
        if (n == 0 || (n < 0 && (errno == EIO || errno == ENXIO))) {
            return HangUp();
        }
        // Any remaining errno also drops the descriptor. EAGAIN and EINTR fall through to the
        // wait.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return HangUp();
        }
        const std::int64_t remaining = deadline - MonotonicMs();
        if (remaining <= 0) {
            break;
        }
        pollfd wait{m_fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(remaining));
        // Hangs up only when no input is ready. If POLLIN and POLLHUP arrive together, the bytes
        // still queued are read first.
        if (ready > 0 && !(wait.revents & POLLIN) &&
            (wait.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            return HangUp();
        }
    }
    ::tcflush(m_fd, TCIFLUSH);
    // The input queue is flushed just above, so the late rest of this reply is not taken as the
    // start of the next one. A line error that arrived meanwhile, such as an overrun, replaces
    // ErrTimeout.
    return RecordLineErrors(ErrTimeout);
}

int ComPort::Purge(int flags) {
    if (!IsOpen()) {
        return m_errors.SetError(ErrPortNotOpen);
    }
    if (!EnsureDevice()) {
        return m_errors.SetError(ErrIo);
    }
    const bool input = flags & kPurgeRxClear;
    const bool output = flags & kPurgeTxClear;
    // Flags without either purge bit succeed without touching the device.
    if (!input && !output) {
        return 0;
    }
    const int queue = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
    if (::tcflush(m_fd, queue) != 0) {
        return m_errors.SetError(ErrPurge);
    }
    return 0;
}
