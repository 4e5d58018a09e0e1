#include "network_channel.h"

#include "diagnostic_log.h"
#include "error_codes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPurgeAnswerTimeoutMs = 1000;
constexpr int kMaxDiscardRounds = 64;
constexpr std::size_t kLastReceivedKept = 128;
constexpr int kRefusalCloseWaitMs = 200;

struct AddressListDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// What a resolver still at work writes into must outlive an abandoned wait.
struct PendingResolution {
    std::string host;
    std::string service;
    addrinfo hints{};
    gaicb request{};
};

addrinfo HintsFor(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

// The host's addresses. A literal address needs no resolver; a name is looked
// up asynchronously so that a resolver that does not answer cannot hold the
// caller past the deadline.
AddressList Resolve(const std::string& host, int port, std::int64_t deadlineMs, std::string& reason,
                    std::int64_t (*now)()) {
    const std::string service = std::to_string(port);
    addrinfo* found = nullptr;
    const addrinfo numeric = HintsFor(AI_NUMERICHOST | AI_NUMERICSERV);
    if (::getaddrinfo(host.c_str(), service.c_str(), &numeric, &found) == 0) {
        return AddressList(found);
    }
    auto* pending = new PendingResolution{host, service, HintsFor(AI_NUMERICSERV), {}};
    pending->request.ar_name = pending->host.c_str();
    pending->request.ar_service = pending->service.c_str();
    pending->request.ar_request = &pending->hints;
    gaicb* requests[] = {&pending->request};
    if (::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
        delete pending;
        reason = "the name '" + host + "' cannot be looked up now";
        return nullptr;
    }
    while (::gai_error(&pending->request) == EAI_INPROGRESS) {
        const std::int64_t remaining = deadlineMs - now();
        if (remaining <= 0) {
            break;
        }
        const timespec wait{static_cast<time_t>(remaining / 1000),
                            static_cast<long>(remaining % 1000) * 1000000};
        ::gai_suspend(requests, 1, &wait);
    }
    int status = ::gai_error(&pending->request);
    if (status == EAI_INPROGRESS && ::gai_cancel(&pending->request) != EAI_ALLDONE) {
        // Cancelled, or the resolver is still writing into the request: in
        // that case it must keep it, so it is left to it.
        if (::gai_error(&pending->request) == EAI_CANCELED) {
            delete pending;
        }
        reason = "the name '" + host + "' was not resolved within " +
                 std::to_string(NetworkChannel::kConnectTimeoutMs / 1000) + " s";
        return nullptr;
    }
    status = ::gai_error(&pending->request);
    AddressList list(pending->request.ar_result);
    delete pending;
    if (status != 0) {
        reason = "the name '" + host + "' cannot be resolved (" + ::gai_strerror(status) + ")";
        return nullptr;
    }
    return list;
}

std::string SocketFailure(int error) {
    switch (error) {
    case ECONNREFUSED:
        return "connection refused (nothing listens on that port)";
    case ECONNRESET:
        return "the connection was reset by the server";
    case EPIPE:
        return "the server closed the connection";
    case ETIMEDOUT:
        return "the connection timed out";
    case EHOSTUNREACH:
    case ENETUNREACH:
        return "the host cannot be reached";
    default:
        return std::strerror(error);
    }
}

} // namespace

NetworkChannel::NetworkChannel(DeviceUrl address, std::string url)
    : m_address(std::move(address)), m_url(std::move(url)) {}

NetworkChannel::~NetworkChannel() {
    Disconnect();
}

std::int64_t NetworkChannel::NowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string NetworkChannel::Where() const {
    return m_url;
}

ChannelResult NetworkChannel::Open(const LineSettings& settings) {
    Close();
    m_baud = settings.baud;
    std::string reason;
    if (Connect(reason) < 0) {
        return ChannelFailure(ErrPortOpen, Where() + ": " + reason);
    }
    m_open = true;
    return 0;
}

void NetworkChannel::Close() {
    Disconnect();
    m_open = false;
    m_input.clear();
    m_unsentOutput = false;
}

void NetworkChannel::Disconnect() {
    m_heldCommands.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        DebugLine(DebugCategory::Transport, "disconnected from " + Where());
    }
}

// Connects to the first of the host's addresses that takes the connection and
// negotiates the line, all within the connect time.
int NetworkChannel::Connect(std::string& reason) {
    const int connected = ConnectAndNegotiate(reason);
    DebugLine(DebugCategory::Transport,
              "connect to " + Where() + ": " + (connected < 0 ? "failed: " + reason : "ok"));
    return connected;
}

int NetworkChannel::ConnectAndNegotiate(std::string& reason) {
    const std::int64_t deadline = NowMs() + kConnectTimeoutMs;
    const AddressList addresses = Resolve(m_address.host, m_address.port, deadline, reason, &NowMs);
    if (!addresses) {
        return -1;
    }
    int connected = -1;
    for (const addrinfo* address = addresses.get(); address && connected < 0;
         address = address->ai_next) {
        connected = ConnectTo(*address, deadline, reason);
    }
    if (connected < 0) {
        return -1;
    }
    m_input.clear();
    m_lastReceived.clear();
    if (!Negotiate(deadline, reason)) {
        Disconnect();
        return -1;
    }
    return 0;
}

int NetworkChannel::ConnectTo(const addrinfo& address, std::int64_t deadlineMs,
                              std::string& reason) {
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol);
    if (fd < 0) {
        reason = SocketFailure(errno);
        return -1;
    }
    // Frames are a few bytes each and every one waits for its answer: they
    // must leave at once, not when a full segment has gathered.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    m_fd = fd;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS) {
        reason = SocketFailure(errno);
        Disconnect();
        return -1;
    }
    std::string lost;
    const Wait waited = WaitFor(POLLOUT, deadlineMs, lost);
    int error = 0;
    socklen_t length = sizeof error;
    if (waited == Wait::TimedOut) {
        reason = "no answer within " + std::to_string(kConnectTimeoutMs / 1000) + " s";
    } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        reason = SocketFailure(error != 0 ? error : errno);
    } else {
        return 0;
    }
    Disconnect();
    return -1;
}

// The one place that waits on the connection. A raised stop ends the wait
// as its deadline would.
NetworkChannel::Wait NetworkChannel::WaitFor(short events, std::int64_t deadlineMs,
                                             std::string& reason) {
    for (;;) {
        if (CancelRaised()) {
            reason = "stopped";
            return Wait::TimedOut;
        }
        const std::int64_t remaining = std::max<std::int64_t>(deadlineMs - NowMs(), 0);
        pollfd watched[] = {{m_fd, events, 0}, {CancelFd(), POLLIN, 0}};
        const int ready = ::poll(watched, std::size(watched), static_cast<int>(remaining));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0 || (watched[1].revents & POLLIN)) {
            return Wait::TimedOut;
        }
        if (ready < 0) {
            reason = std::strerror(errno);
            return Wait::Lost;
        }
        if (watched[0].revents & events) {
            return Wait::Ready;
        }
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        reason = LostReason(error);
        return Wait::Lost;
    }
}

NetworkChannel::Wait NetworkChannel::SendAll(const std::string& wire, std::int64_t deadlineMs,
                                             std::string& reason, std::size_t* sentOut) {
    std::size_t sent = 0;
    Wait result = Wait::Ready;
    while (sent < wire.size()) {
        const ssize_t n =
            ::send(m_fd, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            reason = LostReason(errno);
            result = Wait::Lost;
            break;
        }
        result = WaitFor(POLLOUT, deadlineMs, reason);
        if (result != Wait::Ready) {
            break;
        }
    }
    if (sentOut) {
        *sentOut = sent;
    }
    return result;
}

// The sentence of plain text the server's last data bytes end in (line ends
// aside), or nothing; a camera's bytes never hold a space.
std::string NetworkChannel::ServerWords() const {
    std::size_t end = m_lastReceived.size();
    while (end > 0 && (m_lastReceived[end - 1] == '\r' || m_lastReceived[end - 1] == '\n')) {
        --end;
    }
    std::size_t start = end;
    while (start > 0 && m_lastReceived[start - 1] >= ' ' && m_lastReceived[start - 1] <= '~') {
        --start;
    }
    const std::string said = m_lastReceived.substr(start, end - start);
    const bool sentence = said.size() >= 4 && said.find(' ') != std::string::npos &&
                          std::any_of(said.begin(), said.end(), [](char c) {
                              return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                          });
    return sentence ? said : std::string();
}

// Why the connection was lost (`error` 0: the server closed it), with the
// server's own words when it said any.
std::string NetworkChannel::LostReason(int error) const {
    const std::string how =
        error == 0 || error == EPIPE ? "the server closed the connection" : SocketFailure(error);
    const std::string said = ServerWords();
    return said.empty() ? how : how + ", saying \"" + said + "\"";
}

// A server that refuses a connection (ser2net: "Port already in use") says
// why in a line of text and closes it. True when the data just received is
// such a line and the close follows within a moment, so that the text is not
// taken for the camera's bytes. The moment never runs past `deadlineMs`: a far
// end that keeps printing lines must not stretch every read and every purge.
bool NetworkChannel::RefusedInWords(std::int64_t deadlineMs) const {
    if (m_lastReceived.empty() || m_lastReceived.back() != '\n' || ServerWords().empty()) {
        return false;
    }
    const std::int64_t waitMs =
        std::clamp<std::int64_t>(deadlineMs - NowMs(), 0, kRefusalCloseWaitMs);
    pollfd closing{m_fd, POLLRDHUP, 0};
    return ::poll(&closing, 1, static_cast<int>(waitMs)) > 0 &&
           (closing.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

NetworkChannel::Wait NetworkChannel::ReceiveMore(std::int64_t deadlineMs, std::string& reason) {
    const Wait waited = WaitFor(POLLIN, deadlineMs, reason);
    if (waited != Wait::Ready) {
        return waited;
    }
    std::uint8_t bytes[4096];
    const ssize_t n = ::recv(m_fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (n == 0) {
        reason = LostReason(0);
        return Wait::Lost;
    }
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            return Wait::Ready;
        }
        reason = LostReason(errno);
        return Wait::Lost;
    }
    // A device server may hold a small segment back until the last one is
    // acknowledged (Nagle), and an acknowledgement delayed by this side would
    // hold a camera's answer for tens of milliseconds: acknowledge at once.
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    std::string replies;
    const std::size_t held = m_input.size();
    Decode(bytes, static_cast<int>(n), m_input, replies);
    m_lastReceived.append(m_input, held);
    if (m_lastReceived.size() > kLastReceivedKept) {
        m_lastReceived.erase(0, m_lastReceived.size() - kLastReceivedKept);
    }
    if (RefusedInWords(deadlineMs)) {
        m_input.resize(held);
        reason = LostReason(0);
        return Wait::Lost;
    }
    if (!replies.empty()) {
        // Answers are a few bytes and the socket has room for them; a
        // deadline already past still lets them go.
        return SendAll(replies, std::max(deadlineMs, NowMs() + kConnectTimeoutMs), reason);
    }
    return Wait::Ready;
}

// 0 when a transfer of `count` bytes can start, else why not.
ChannelResult NetworkChannel::Ready(int count) {
    if (count <= 0) {
        return ChannelFailure(ErrByteCount);
    }
    if (!m_open) {
        return ChannelFailure(ErrPortNotOpen);
    }
    return Reconnect();
}

ChannelResult NetworkChannel::Reconnect() {
    if (m_fd >= 0) {
        return 0;
    }
    std::string reason;
    if (Connect(reason) < 0) {
        return ChannelFailure(ErrIo, Where() + ": the connection is lost and " +
                                         "cannot be made again: " + reason);
    }
    DebugLine(DebugCategory::Transport, "reconnected to " + Where());
    CountReconnect();
    return 0;
}

// The connection broke: it is dropped, but the line stays open as far as the
// rest of the system is concerned, so the next operation connects again.
ChannelError NetworkChannel::LostConnection(const std::string& reason) {
    Disconnect();
    m_input.clear();
    return {ErrIo, Where() + ": " + reason, std::nullopt};
}

// Drops the camera bytes received and any that have already arrived.
void NetworkChannel::DiscardArrivedInput() {
    std::string reason;
    for (int round = 0; round < kMaxDiscardRounds; ++round) {
        m_input.clear();
        const Wait waited = ReceiveMore(NowMs(), reason);
        if (waited == Wait::TimedOut) {
            break;
        }
        if (waited == Wait::Lost) {
            Disconnect();
            break;
        }
    }
    m_input.clear();
}

ChannelResult NetworkChannel::Write(const std::uint8_t* bytes, int count, int timeoutMs) {
    if (ChannelResult ready = Ready(count); !ready) {
        return ready;
    }
    const std::int64_t deadline = NowMs() + static_cast<std::int64_t>(count) * timeoutMs;
    const std::string encoded = Encode(bytes, count);
    const std::size_t held = m_heldCommands.size();
    const std::string wire = m_heldCommands + encoded;
    m_heldCommands.clear();
    std::string reason;
    std::size_t sent = 0;
    const Wait result = SendAll(wire, deadline, reason, &sent);
    if (result == Wait::Lost) {
        ChannelError lost = LostConnection(reason);
        lost.sent = 0;
        return Failure(std::move(lost));
    }
    if (result == Wait::TimedOut) {
        // Only whole bytes count, and an escaped byte is whole only with its
        // escape; the framing layer sees any short count as a failed attempt.
        m_unsentOutput = true;
        const std::size_t cameraBytesSent = sent > held ? sent - held : 0;
        return WriteFailure(ErrTimeout, encoded.size() == static_cast<std::size_t>(count)
                                            ? static_cast<int>(cameraBytesSent)
                                            : 0);
    }
    return count;
}

ChannelResult NetworkChannel::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    if (ChannelResult ready = Ready(count); !ready) {
        return ready;
    }
    const std::int64_t deadline = NowMs() + static_cast<std::int64_t>(count) * timeoutMs;
    if (!m_heldCommands.empty()) {
        std::string reason;
        const std::string held = std::move(m_heldCommands);
        m_heldCommands.clear();
        if (const Wait sent = SendAll(held, deadline, reason); sent == Wait::Lost) {
            return Failure(LostConnection(reason));
        } else if (sent == Wait::TimedOut) {
            return ChannelFailure(ErrTimeout);
        }
    }
    const auto wanted = static_cast<std::size_t>(count);
    SleepWhileOnTheLine(count - static_cast<int>(m_input.size()), deadline);
    while (m_input.size() < wanted) {
        std::string reason;
        const Wait waited = ReceiveMore(deadline, reason);
        if (waited == Wait::Lost) {
            return Failure(LostConnection(reason));
        }
        if (waited == Wait::TimedOut) {
            DiscardArrivedInput();
            return ChannelFailure(ErrTimeout);
        }
    }
    std::copy_n(m_input.begin(), count, buffer);
    m_input.erase(0, wanted);
    return count;
}

// A device server passes the camera's bytes on as the line delivers them,
// often each in a segment of its own, and every segment wakes a waiting
// reader: a reply of ten bytes paced at the line's speed would cost ten
// wake-ups. The bytes still on the line cannot arrive sooner than the line
// carries them at the link's rate, so a read first sleeps out the line time
// of all but the last few of them (10 bits a byte, never past the deadline),
// and the waits after it wake only for those few. Bytes that have already
// arrived are not waited for, and a raised stop ends the sleep.
void NetworkChannel::SleepWhileOnTheLine(int missing, std::int64_t deadlineMs) {
    constexpr int kBytesLeftToWaitFor = 2;
    constexpr std::int64_t kNsPerMs = 1000000;
    constexpr std::int64_t kNsPerSecond = 1000 * kNsPerMs;
    int arrived = 0;
    if (missing <= kBytesLeftToWaitFor || m_baud <= 0 || ::ioctl(m_fd, FIONREAD, &arrived) != 0) {
        return;
    }
    const int onTheLine = missing - arrived - kBytesLeftToWaitFor;
    if (onTheLine <= 0 || CancelRaised()) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nowNs = now.tv_sec * kNsPerSecond + now.tv_nsec;
    const std::int64_t lineNs = static_cast<std::int64_t>(onTheLine) * 10 * kNsPerSecond / m_baud;
    const std::int64_t sleepNs = std::min(lineNs, deadlineMs * kNsPerMs - nowNs);
    if (sleepNs <= 0) {
        return;
    }
    const timespec sleep{static_cast<time_t>(sleepNs / kNsPerSecond),
                         static_cast<long>(sleepNs % kNsPerSecond)};
    pollfd stop{CancelFd(), POLLIN, 0};
    ::ppoll(&stop, 1, &sleep, nullptr);
}

ChannelResult NetworkChannel::Purge(int flags) {
    if (!m_open) {
        return ChannelFailure(ErrPortNotOpen);
    }
    if (ChannelResult reconnected = Reconnect(); !reconnected) {
        return reconnected;
    }
    // As on a local port: output is discarded only when a write ran out of
    // time, since anything else sent is on its way (the acknowledgement of
    // the last reply among it).
    const bool input = flags & kPurgeRxClear;
    const bool output = (flags & kPurgeTxClear) && m_unsentOutput;
    if (flags & kPurgeTxClear) {
        m_unsentOutput = false;
    }
    if (input) {
        DiscardArrivedInput();
    }
    if ((!input && !output) || m_fd < 0) {
        return 0;
    }
    DebugLine(DebugCategory::Transport, std::string("purge ") + (input ? "input " : "") +
                                            (output ? "output " : "") + "of " + Where());
    std::string reason;
    switch (PurgeServer(input, output, NowMs() + kPurgeAnswerTimeoutMs, reason)) {
    case Wait::Ready:
        return 0;
    case Wait::TimedOut:
        return ChannelFailure(ErrPurge, Where() + ": " + reason);
    case Wait::Lost:
        return Failure(LostConnection(reason));
    }
    return 0;
}
