/*
 * Chooses which byte channel carries camera traffic: a local COM port, a network line when the COM
 * path is a device URL, a Camera Link serial library, or an attached channel. Write, Read and
 * Purge go to whichever channel ActiveChannel picks, optionally through the tracing wrapper. The
 * link passes itself to each channel it creates, so their errors land in the link's own error
 * state.
 */
#include "serial_link.h"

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
    // A null clock restores the system clock. The library keeps the system clock it was given at
    // construction.
    m_clock = clock ? clock : &SystemClock();
}

int CSerialLink::OpenPort(int port, int baud, int dataBits, int stopBitsCode, int parityCode) {
    Close();
    // Accepts ports 0 to 10. Port 11 gives ErrPortNumber, after the previous connection has
    // already been closed.
    if (port < 0 || port > kHighestPortNumber) {
        return SetError(ErrPortNumber);
    }
    m_nPortNumber = port;
    m_nBaudRate = baud;
    const std::string path = ComDevicePath(port);
    // When the path for a COM port is a device URL, the settings other than the baud rate are not
    // used.
    if (IsDeviceUrl(path)) {
        return OpenNetworkLine(path, baud);
    }
    // The COM port has already recorded its detailed error; the link reports the failure as
    // ErrSoftware.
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
    return m_network->Open(baud) < 0 ? SetError(ErrSoftware) : 0;
}

int CSerialLink::OpenComPort(int port, int baud) {
    return OpenPort(port, baud, 8, 0, 0);
}

int CSerialLink::OpenLibrary(const std::string& path) {
    return m_library->Open(path) < 0 ? SetError(ErrSoftware) : 0;
}

// Ends all three kinds of connection together and always returns 0.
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

// Checked in this order: an attached channel, a library that has a serial reference, the network
// line, and then the COM port. The COM port is the fallback even when it is closed; its calls then
// return ErrPortNotOpen.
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
    // The tracer is re-aimed at each call, so it follows whichever channel is active at that
    // moment.
    m_tracing->Wrap(channel);
    return *m_tracing;
}

int CSerialLink::Write(const std::uint8_t* bytes, int count, int timeoutMs) {
    return TracedChannel().Write(bytes, count, timeoutMs);
}

int CSerialLink::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    return TracedChannel().Read(buffer, count, timeoutMs);
}

int CSerialLink::Purge(int flags) {
    return TracedChannel().Purge(flags);
}
