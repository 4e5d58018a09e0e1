#include "pty_camera.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunk = 256;
// Bytes of one burst are handed on together once this much of it has come.
// A UART's receive FIFO or a USB adapter hands bytes on in small bursts too;
// one wake-up for each byte would cost a sixteen-camera line a core.
constexpr std::int64_t kBurstStepUs = 1000;

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

std::int64_t MonotonicUs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// What is left of the time until `deadlineUs`, as ppoll takes it; zero once
// the deadline has passed.
timespec TimeLeftUntil(std::int64_t deadlineUs) {
    const std::int64_t leftUs = std::max<std::int64_t>(deadlineUs - MonotonicUs(), 0);
    return {static_cast<time_t>(leftUs / 1000000), static_cast<long>(leftUs % 1000000 * 1000)};
}

std::string ReadLink(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

} // namespace

Result<std::unique_ptr<PtyCamera>> PtyCamera::Start(int model, const std::string& linkPath) {
    Result<CameraEngine> engine = CameraEngine::ForModel(model);
    if (!engine) {
        return Failure(engine.error());
    }
    std::unique_ptr<PtyCamera> camera(new PtyCamera(*std::move(engine), linkPath));
    // One that did not open is destroyed here, which closes what it had opened.
    if (const Result<void> opened = camera->Open(); !opened) {
        return Failure(opened.error());
    }
    camera->m_serving = true;
    camera->m_thread = std::thread([raw = camera.get()] { raw->Serve(); });
    return camera;
}

PtyCamera::PtyCamera(CameraEngine engine, const std::string& linkPath)
    : m_engine(std::move(engine)), m_linkPath(linkPath) {}

Result<void> PtyCamera::Open() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) {
        return Failure(SystemError("cannot open a pseudo-terminal"));
    }
    char name[PATH_MAX];
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        return Failure(SystemError("cannot unlock the pseudo-terminal"));
    }
    m_slavePath = name;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Settings made on the master apply to the slave: raw, so that nothing
    // the client sends is echoed back to the camera or held for a line end.
    termios settings{};
    if (::tcgetattr(m_master, &settings) == 0) {
        ::cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(m_master, TCSANOW, &settings);
    }
    // While any slave descriptor is open the master never hangs up, so a
    // client that closes and reopens the port finds the camera still there.
    m_heldSlave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_heldSlave < 0) {
        return Failure(SystemError("cannot open " + m_slavePath));
    }
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_closeWatch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_wakeFd < 0 || m_closeWatch < 0 ||
        ::inotify_add_watch(m_closeWatch, m_slavePath.c_str(), IN_CLOSE) < 0) {
        return Failure(SystemError("cannot set up the pseudo-terminal's events"));
    }
    if (m_linkPath.empty()) {
        return {};
    }
    return MakeLink();
}

PtyCamera::~PtyCamera() {
    Stop();
}

Result<void> PtyCamera::MakeLink() {
    struct stat existing {};
    if (::lstat(m_linkPath.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        return Failure(m_linkPath + " exists and is not a symbolic link");
    }
    // A new link under a temporary name, then renamed over the old one, so the
    // path never points nowhere while a client looks.
    const std::string temporary = m_linkPath + ".new" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(m_slavePath.c_str(), temporary.c_str()) != 0) {
        return Failure(SystemError("cannot make the link " + m_linkPath));
    }
    if (::rename(temporary.c_str(), m_linkPath.c_str()) != 0) {
        const std::string message = SystemError("cannot make the link " + m_linkPath);
        ::unlink(temporary.c_str());
        return Failure(message);
    }
    return {};
}

// Only our own link goes: a newer simulator may have taken the path over.
void PtyCamera::RemoveLink() {
    if (!m_linkPath.empty() && ReadLink(m_linkPath) == m_slavePath) {
        ::unlink(m_linkPath.c_str());
    }
}

void PtyCamera::CloseDescriptors() {
    CloseFd(m_master);
    CloseFd(m_heldSlave);
    CloseFd(m_wakeFd);
    CloseFd(m_closeWatch);
}

void PtyCamera::Stop() {
    std::lock_guard stopLock(m_stopMutex);
    if (m_thread.joinable()) {
        m_stopRequested = true;
        Wake();
        m_thread.join();
    }
    if (m_master >= 0) {
        CloseDescriptors();
        RemoveLink();
    }
    m_serving = false;
}

void PtyCamera::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

void PtyCamera::Serve() {
    // Timed wake-ups may otherwise come up to the default 50 us late, a fifth
    // of a byte at 38400 baud, and every late answer lengthens an exchange.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    std::vector<std::uint8_t> outbox;
    while (!m_stopRequested && ServeOnce(outbox)) {
    }
    m_serving = false;
}

// One round: hand on what the camera has sent by now, then sleep until input
// arrives, the next bytes are due, the line can take more, a client closes the
// slave, or Stop asks.
bool PtyCamera::ServeOnce(std::vector<std::uint8_t>& outbox) {
    const std::int64_t now = MonotonicUs();
    std::optional<std::int64_t> next;
    {
        std::lock_guard lock(m_mutex);
        if (outbox.empty()) {
            std::uint8_t chunk[kChunk];
            const std::size_t n = m_engine.TakeOutput(chunk, sizeof chunk, now);
            outbox.assign(chunk, chunk + n);
        }
        next = m_engine.NextEventUs();
        // The last byte of a burst still comes on time, so an answer ends
        // when it would on the line.
        if (const auto burstEnd = m_engine.OutputBurstEndUs(); next && burstEnd) {
            next = std::min(*burstEnd, std::max(*next, now + kBurstStepUs));
        }
    }
    if (!outbox.empty()) {
        const ssize_t n = ::write(m_master, outbox.data(), outbox.size());
        if (n > 0) {
            outbox.erase(outbox.begin(), outbox.begin() + n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            std::lock_guard lock(m_mutex);
            m_serveError = SystemError("writing to the pseudo-terminal");
            return false;
        }
    }
    // With bytes waiting, POLLOUT is the wake-up. The time left is taken just
    // before the wait, so that the write above does not make the wake-up late.
    timespec left{};
    const bool timed = outbox.empty() && next;
    if (timed) {
        left = TimeLeftUntil(*next);
    }
    pollfd fds[3] = {{m_master, static_cast<short>(POLLIN | (outbox.empty() ? 0 : POLLOUT)), 0},
                     {m_wakeFd, POLLIN, 0},
                     {m_closeWatch, POLLIN, 0}};
    if (::ppoll(fds, 3, timed ? &left : nullptr, nullptr) < 0) {
        if (errno == EINTR) {
            return true;
        }
        std::lock_guard lock(m_mutex);
        m_serveError = SystemError("waiting on the pseudo-terminal");
        return false;
    }
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
    }
    if (fds[2].revents & POLLIN) {
        alignas(inotify_event) char events[4096];
        while (::read(m_closeWatch, events, sizeof events) > 0) {
        }
        // A client closed the slave: lift the exclusive mode it may have set,
        // which a pty keeps for as long as the master lives.
        ::ioctl(m_heldSlave, TIOCNXCL);
    }
    if (fds[0].revents & POLLIN) {
        std::uint8_t chunk[kChunk];
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            std::lock_guard lock(m_mutex);
            m_engine.Receive(chunk, static_cast<std::size_t>(n), MonotonicUs());
            m_engine.ActOnReceivedInput();
        }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        std::lock_guard lock(m_mutex);
        m_serveError = "the pseudo-terminal hung up";
        return false;
    }
    return true;
}

void PtyCamera::SetFaults(const FaultSet& faults) {
    std::lock_guard lock(m_mutex);
    m_engine.SetFaults(faults);
}

FaultSet PtyCamera::Faults() const {
    std::lock_guard lock(m_mutex);
    return m_engine.Faults();
}

std::vector<std::string> PtyCamera::ReceivedMessages() const {
    std::lock_guard lock(m_mutex);
    return m_engine.ReceivedMessages();
}

void PtyCamera::ClearReceived() {
    std::lock_guard lock(m_mutex);
    m_engine.ClearReceived();
}

void PtyCamera::SetMessageObserver(CameraEngine::MessageObserver observer) {
    std::lock_guard lock(m_mutex);
    m_engine.SetMessageObserver(std::move(observer));
}

CameraEngine::RegisterBytes PtyCamera::Register(int memory, int area, int address) const {
    std::lock_guard lock(m_mutex);
    return m_engine.Register(memory, area, address);
}

void PtyCamera::SetRegister(int memory, int area, int address,
                            const CameraEngine::RegisterBytes& bytes) {
    std::lock_guard lock(m_mutex);
    m_engine.SetRegister(memory, area, address, bytes);
}

Result<void> PtyCamera::SetIdentity(const CameraIdentity& identity) {
    std::lock_guard lock(m_mutex);
    return m_engine.SetIdentity(identity);
}

CameraIdentity PtyCamera::Identity() const {
    std::lock_guard lock(m_mutex);
    return m_engine.Identity();
}

std::string PtyCamera::ServeError() const {
    std::lock_guard lock(m_mutex);
    return m_serveError;
}
