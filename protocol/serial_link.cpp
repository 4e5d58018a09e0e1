#include "serial_link.h"

#include "blocking_call_runner.h"
#include "cancel_signal.h"
#include "channel_factory.h"
#include "com_device_path.h"
#include "error_codes.h"
#include "monotonic_clock.h"
#include "wrapping_channel.h"

namespace {

constexpr int kHighestPortNumber = 10;

// The channel of a link with no line: every transfer fails with error 3.
class NoLine final : public ByteChannel {
public:
    ChannelResult Write(const std::uint8_t*, int count, int) override { return Refuse(count); }
    ChannelResult Read(std::uint8_t*, int count, int) override { return Refuse(count); }
    ChannelResult Purge(int) override { return ChannelFailure(ErrPortNotOpen); }
    bool IsOpen() const override { return false; }

private:
    static ChannelResult Refuse(int count) {
        return ChannelFailure(count <= 0 ? ErrByteCount : ErrPortNotOpen);
    }
};

} // namespace

CSerialLink::CSerialLink() : m_clock(&SystemClock()) {
    UseChannel(nullptr, nullptr);
}

CSerialLink::~CSerialLink() {
    Close();
}

void CSerialLink::SetClock(MonotonicClock* clock) {
    m_clock = clock ? clock : &SystemClock();
}

// The one place where a channel's failure enters the error state. A write
// that failed after it began reports the bytes that went, as the framing
// layer counts a short write as a failed attempt.
int CSerialLink::Record(const ChannelResult& result) {
    if (result) {
        return *result;
    }
    const ChannelError& failure = result.error();
    const int recorded = SetError(failure.code, failure.reason);
    return failure.sent ? *failure.sent : recorded;
}

// The link's channel: `attached` (not owned) where given, else `owned`, else
// none.
void CSerialLink::UseChannel(std::unique_ptr<ByteChannel> owned, ByteChannel* attached) {
    m_ownedChannel = owned ? std::move(owned) : std::make_unique<NoLine>();
    m_channel = attached ? attached : m_ownedChannel.get();
    m_channel->WatchCancel(m_cancel);
}

void CSerialLink::AttachChannel(ByteChannel* channel) {
    Close();
    UseChannel(nullptr, channel);
}

int CSerialLink::OpenPort(int port, int baud, int dataBits, int stopBitsCode, int parityCode) {
    Close();
    if (port < 0 || port > kHighestPortNumber) {
        return SetError(ErrPortNumber);
    }
    m_nPortNumber = port;
    m_nBaudRate = baud;
    m_openedByNumber = true;
    return OpenLine(ComDevicePath(port), {baud, dataBits, stopBitsCode, parityCode});
}

int CSerialLink::OpenComPort(int port, int baud) {
    return OpenPort(port, baud, 8, 0, 0);
}

int CSerialLink::OpenDevice(const std::string& device, int baud) {
    Close();
    return OpenLine(device, {baud, 8, 0, 0});
}

int CSerialLink::OpenLine(const std::string& device, const LineSettings& settings) {
    auto made = MakeSerialLine(device);
    if (!made) {
        return Record(Failure(made.error()));
    }
    SerialLine& line = **made;
    UseChannel(std::move(*made), nullptr);
    const auto open = [&] { return Record(line.Open(settings)); };
    // Connecting and a device server's negotiation wait on the network as a
    // transfer waits on the line, so they run where the transfers run.
    if (!m_runner || !line.OpenWaitsLikeATransfer()) {
        return open();
    }
    const std::optional<int> opened = m_runner->Run(open);
    return opened ? *opened : SetError(ErrTimeout);
}

int CSerialLink::OpenLibrary(const std::string& path) {
    Close();
    auto opened = OpenLibraryChannel(path);
    if (!opened) {
        return Record(Failure(opened.error()));
    }
    UseChannel(std::move(opened->channel), nullptr);
    m_libraryInitStatus = opened->initStatus;
    return 0;
}

int CSerialLink::Close() {
    UseChannel(nullptr, nullptr);
    m_openedByNumber = false;
    m_libraryInitStatus = 0;
    return 0;
}

bool CSerialLink::IsPortOpen() const {
    return m_openedByNumber && m_channel->IsOpen();
}

std::string CSerialLink::PortDevicePath() const {
    return m_channel->Place();
}

// Where the line leads, and its COM number where the link opened it by one;
// a library or a test's channel keeps its place to itself.
std::string CSerialLink::FailurePlace() const {
    const std::string place = m_channel->Place();
    if (place.empty() || !m_openedByNumber) {
        return place;
    }
    return place + " (COM" + std::to_string(m_nPortNumber) + ")";
}

ByteChannel& CSerialLink::TracedChannel() {
    if (!m_tracing) {
        return *m_channel;
    }
    m_tracing->Wrap(*m_channel);
    return *m_tracing;
}

void CSerialLink::SetCancelSignal(CancelSignal* cancel) {
    m_cancel = cancel;
    m_channel->WatchCancel(cancel);
}
// A stopped operation sends nothing more: the check comes before every
// transfer, so the steps of an exchange that follow a stopped wait fail too.
int CSerialLink::Transfer(const std::function<int()>& call) {
    if (m_cancel && m_cancel->Raised()) {
        return SetError(ErrTimeout);
    }
    if (!m_runner) {
        return call();
    }
    const std::optional<int> result = m_runner->Run(call);
    return result ? *result : SetError(ErrTimeout);
}

int CSerialLink::Write(const std::uint8_t* bytes, int count, int timeoutMs) {
    return Transfer([&] { return Record(TracedChannel().Write(bytes, count, timeoutMs)); });
}

int CSerialLink::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    return Transfer([&] { return Record(TracedChannel().Read(buffer, count, timeoutMs)); });
}

int CSerialLink::Purge(int flags) {
    return Transfer([&] { return Record(TracedChannel().Purge(flags)); });
}
