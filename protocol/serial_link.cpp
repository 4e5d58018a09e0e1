#include "serial_link.h"

#include "blocking_call_runner.h"
#include "cancel_signal.h"
#include "cl_serial_library.h"
#include "com_device_path.h"
#include "com_port.h"
#include "device_url.h"
#include "error_codes.h"
#include "monotonic_clock.h"
#include "network_channel.h"
#include "tracing_channel.h"

namespace {
constexpr int kHighestPortNumber = 10;
}

CSerialLink::CSerialLink()
    : m_comPort(std::make_unique<ComPort>(*this)),
      m_library(std::make_unique<ClSerialLibrary>(*this, SystemClock())), m_clock(&SystemClock()) {}

CSerialLink::~CSerialLink() {
    Close();
}

void CSerialLink::SetClock(MonotonicClock* clock) {
    m_clock = clock ? clock : &SystemClock();
}

int CSerialLink::OpenPort(int port, int baud, int dataBits, int stopBitsCode, int parityCode) {
    Close();
    if (port < 0 || port > kHighestPortNumber) {
        return SetError(ErrPortNumber);
    }
    m_nPortNumber = port;
    m_nBaudRate = baud;
    const std::string path = ComDevicePath(port);
    if (IsDeviceUrl(path)) {
        return OpenNetworkLine(path, baud);
    }
    if (m_comPort->Open(path, baud, dataBits, stopBitsCode, parityCode) < 0) {
        return SetError(ErrSoftware);
    }
    return 0;
}

// A network line always runs 8 data bits, no parity, one stop bit: the
// application opens nothing else.
int CSerialLink::OpenNetworkLine(const std::string& url, int baud) {
    std::string problem;
    m_network = NetworkChannel::ForUrl(*this, url, problem);
    if (!m_network) {
        return SetError(ErrPortOpen, problem);
    }
    m_network->WatchCancel(m_cancel);
    // Connecting and the device server's negotiation wait on the network as
    // a transfer waits on the line, so they run where the transfers run.
    const auto open = [&] { return m_network->Open(baud); };
    const std::optional<int> opened = m_runner ? m_runner->Run(open) : open();
    if (!opened) {
        return SetError(ErrTimeout);
    }
    return *opened < 0 ? SetError(ErrSoftware) : 0;
}

int CSerialLink::OpenComPort(int port, int baud) {
    return OpenPort(port, baud, 8, 0, 0);
}

int CSerialLink::OpenLibrary(const std::string& path) {
    return m_library->Open(path) < 0 ? SetError(ErrSoftware) : 0;
}

int CSerialLink::Close() {
    m_comPort->Close();
    m_network.reset();
    m_library->CloseReference();
    return 0;
}

bool CSerialLink::IsPortOpen() const {
    return m_comPort->IsOpen() || (m_network && m_network->IsOpen());
}

std::string CSerialLink::PortDevicePath() const {
    return m_network ? m_network->Url() : m_comPort->DevicePath();
}

// A serial device, by the path it was opened on (and its COM number where
// the link opened it by one); a library or another channel keeps its place to
// itself.
std::string CSerialLink::FailurePlace() const {
    if (const auto* device = dynamic_cast<const ComPort*>(m_attachedChannel)) {
        return device->DevicePath();
    }
    if (m_attachedChannel || m_library->HasSerialReference() || !m_comPort->IsOpen()) {
        return {};
    }
    return m_comPort->DevicePath() + " (COM" + std::to_string(m_nPortNumber) + ")";
}

ByteChannel& CSerialLink::ActiveChannel() {
    if (m_attachedChannel) {
        return *m_attachedChannel;
    }
    if (m_library->HasSerialReference()) {
        return *m_library;
    }
    if (m_network) {
        return *m_network;
    }
    return *m_comPort;
}

ByteChannel& CSerialLink::TracedChannel() {
    ByteChannel& channel = ActiveChannel();
    if (!m_tracing) {
        return channel;
    }
    m_tracing->Wrap(channel);
    return *m_tracing;
}

void CSerialLink::SetCancelSignal(CancelSignal* cancel) {
    m_cancel = cancel;
    m_comPort->WatchCancel(cancel);
    m_library->WatchCancel(cancel);
    if (m_network) {
        m_network->WatchCancel(cancel);
    }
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
    return Transfer([&] { return TracedChannel().Write(bytes, count, timeoutMs); });
}

int CSerialLink::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    return Transfer([&] { return TracedChannel().Read(buffer, count, timeoutMs); });
}

int CSerialLink::Purge(int flags) {
    return Transfer([&] { return TracedChannel().Purge(flags); });
}
