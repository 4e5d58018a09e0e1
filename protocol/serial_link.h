#pragma once

#include "byte_channel.h"
#include "channel_error.h"
#include "error_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BlockingCallRunner;
class CancelSignal;
class MonotonicClock;
class WrappingChannel;
struct LineSettings;

namespace Ctrl {
inline constexpr std::uint8_t STX = 0x02;
inline constexpr std::uint8_t ETX = 0x03;
inline constexpr std::uint8_t ENQ = 0x05;
inline constexpr std::uint8_t ACK = 0x06;
inline constexpr std::uint8_t NAK = 0x15;
} // namespace Ctrl

// The link to the camera: one byte channel (a COM port, a serial line on the
// network or a Camera Link serial library), the framed message protocol on
// top of it and the register messages built from it. A channel reports its
// failures in what it returns; the link records them in its error state, in
// this one place, so that code 1 never hides a channel's own cause.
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
    // Opens the serial device or network line `device` (a path or URL) as a
    // COM port is opened, without a COM number (vrqctl --port).
    int OpenDevice(const std::string& device, int baud);
    int OpenLibrary(const std::string& path);
    int Close();

    // What the Camera Link library's initialisation said at the last
    // OpenLibrary: negative an error, positive a warning, 0 none. The layer
    // that shows things to a person shows the board message for it.
    int LibraryInitStatus() const { return m_libraryInitStatus; }

    int Write(const std::uint8_t* bytes, int count, int timeoutMs);
    int Read(std::uint8_t* buffer, int count, int timeoutMs);
    int Purge(int flags);

    int PortNumber() const { return m_nPortNumber; }
    int BaudRate() const { return m_nBaudRate; }
    bool IsPortOpen() const;

    // The device path (or network URL) the line was opened on (empty for a
    // library or before any open).
    std::string PortDevicePath() const;

    // Makes `channel` (not owned; nullptr: none) the link's channel in place
    // of what it had open, which is closed. The tests' scripted channels
    // reach the protocol this way.
    void AttachChannel(ByteChannel* channel);

    // Passes every Write, Read and Purge through `tracing` (not owned), which
    // records them, whichever channel is active; nullptr ends the trace.
    void TraceChannel(WrappingChannel* tracing) { m_tracing = tracing; }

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

    std::string FailurePlace() const override;

private:
    int OpenLine(const std::string& device, const LineSettings& settings);
    void UseChannel(std::unique_ptr<ByteChannel> owned, ByteChannel* attached);
    int Record(const ChannelResult& result);
    ByteChannel& TracedChannel();
    int Transfer(const std::function<int()>& call);
    int AwaitReply(std::uint8_t* reply);
    int SettleTimeMs() const;
    void SettleLine();

    int m_nPortNumber = 0;
    int m_nBaudRate = 0;
    std::unique_ptr<ByteChannel> m_ownedChannel; // the channel the link opened itself
    ByteChannel* m_channel = nullptr;            // the owned or an attached one; never null
    bool m_openedByNumber = false;               // the channel is COM m_nPortNumber
    int m_libraryInitStatus = 0;
    WrappingChannel* m_tracing = nullptr;
    MonotonicClock* m_clock;
    bool m_settleBeforeSend = false; // an exchange failed; the camera may still be sending
    CancelSignal* m_cancel = nullptr;
    BlockingCallRunner* m_runner = nullptr;
};
