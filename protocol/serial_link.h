#pragma once

#include "byte_channel.h"
#include "error_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BlockingCallRunner;
class CancelSignal;
class ComPort;
class ClSerialLibrary;
class MonotonicClock;
class NetworkChannel;
class TracingChannel;

namespace Ctrl {
inline constexpr std::uint8_t STX = 0x02;
inline constexpr std::uint8_t ETX = 0x03;
inline constexpr std::uint8_t ENQ = 0x05;
inline constexpr std::uint8_t ACK = 0x06;
inline constexpr std::uint8_t NAK = 0x15;
} // namespace Ctrl

// The link to the camera: the byte channel (a COM port, a serial line on the
// network or a Camera Link serial library), the framed message protocol on top of it and the
// register messages built from it.
class CSerialLink : public virtual CErrorState {
public:
    static constexpr int kMaxMessageLength = 22;
    static constexpr int kReplyLength = 10;
    static constexpr int kRegisterMessageLength = 14;

    CSerialLink();
    ~CSerialLink() override;
    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // --- channel ---------------------------------------------------------
    int OpenPort(int port, int baud, int dataBits, int stopBitsCode, int parityCode);
    int OpenComPort(int port, int baud);
    int OpenLibrary(const std::string& path);
    int Close();

    int Write(const std::uint8_t* bytes, int count, int timeoutMs);
    int Read(std::uint8_t* buffer, int count, int timeoutMs);
    int Purge(int flags);

    int PortNumber() const { return m_nPortNumber; }
    int BaudRate() const { return m_nBaudRate; }
    bool IsPortOpen() const;

    // The device path (or network URL) the COM port was opened on (empty
    // before any open).
    std::string PortDevicePath() const;

    // Routes Write, Read and Purge to `channel` (not owned) instead of the COM
    // port and the library; nullptr restores them. A device opened by its path
    // rather than a COM number (vrqctl --port) and the tests' scripted
    // channels reach the protocol this way.
    void AttachChannel(ByteChannel* channel) { m_attachedChannel = channel; }

    // Passes every Write, Read and Purge through `tracing` (not owned), which
    // records them, whichever channel is active; nullptr ends the trace.
    void TraceChannel(TracingChannel* tracing) { m_tracing = tracing; }

    // The clock that bounds the wait for a reply; the system clock by default.
    void SetClock(MonotonicClock* clock);

    // Stop: once `cancel` (not owned; nullptr: none) is raised, the wait under
    // way ends and every further transfer fails with the time-out code
    // without touching the line, until it is cleared.
    void SetCancelSignal(CancelSignal* cancel);
    // Runs every transfer through `runner` (not owned; nullptr: in place).
    void SetCallRunner(BlockingCallRunner* runner) { m_runner = runner; }

    // --- framing ---------------------------------------------------------
    int Send(const char* message);
    int SendReceive(const char* message, char* reply);
    int WaitForAck(int timeoutMs);
    int CheckReply(const std::uint8_t* bytes, int length);
    static int Checksum(const std::uint8_t* bytes, int count);
    static int HexToInt(const char* characters, int count);

    // --- register messages -----------------------------------------------
    static char* BuildRegisterMessage(char* text, int memory, int fixedByte, int command,
                                      int address, int minimum, int maximum, int value);
    static int OrderValueBytes(int command, int minimum, int maximum, int value);
    int WriteRegister(int memory, int fixedByte, int command, int address, int minimum, int maximum,
                      int value);
    int ReadRegister(int memory, int fixedByte, int command, int address, int minimum, int maximum,
                     int& value);

protected:
    std::string FailurePlace() const override;

private:
    ByteChannel& ActiveChannel();
    int OpenNetworkLine(const std::string& url, int baud);
    ByteChannel& TracedChannel();
    int Transfer(const std::function<int()>& call);
    int AwaitReply(std::uint8_t* reply);
    int SettleTimeMs() const;
    void SettleLine();

    int m_nPortNumber = 0;
    int m_nBaudRate = 0;
    std::unique_ptr<ComPort> m_comPort;
    std::unique_ptr<NetworkChannel> m_network; // a COM port mapped to a network URL
    std::unique_ptr<ClSerialLibrary> m_library;
    ByteChannel* m_attachedChannel = nullptr;
    TracingChannel* m_tracing = nullptr;
    MonotonicClock* m_clock;
    bool m_settleBeforeSend = false; // an exchange failed; the camera may still be sending
    CancelSignal* m_cancel = nullptr;
    BlockingCallRunner* m_runner = nullptr;
};
