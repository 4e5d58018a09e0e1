#pragma once

#include "camera_identity.h"
#include "fault_set.h"
#include "result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The camera's side of the serial protocol, byte by byte. It never sleeps and
// never reads a clock: the caller says what time it is (monotonic
// microseconds) with every call, and asks NextEventUs when to come back. A
// byte at 38400 baud lasts 260 us, so whole milliseconds would not do.
//
// Exchange: ENQ is answered with ACK; a frame STX text ETX and two checksum
// digits is then answered with ACK, or with NAK when its checksum is wrong (a
// resent frame needs no new ENQ). A frame before any ENQ is ignored. A text
// of 14 hexadecimal digits whose second byte is FF is a register message:
// command bit 7 clear writes the three value bytes, as they came, at
// (memory, command & 0x7F, address); bit 7 set answers with the reply frame
// STX, the stored three bytes as six digits, ETX and checksum, and waits for
// the PC's ACK or NAK, resending the reply after every NAK until an ACK or an
// ENQ ends the exchange. Any other text is acknowledged and recorded, and gets
// no reply.
//
// Not thread-safe: callers that share an engine between threads lock it.
class CameraEngine {
public:
    using RegisterBytes = std::array<std::uint8_t, 3>;
    using MessageObserver = std::function<void(const std::string&)>;

    static constexpr std::size_t kMaxTextLength = 22;

    // A camera whose register memory starts with the parameter defaults of
    // `model` (0 to 6) and DefaultIdentity(model); another model is refused
    // with the reason.
    static Result<CameraEngine> ForModel(int model);

    int Model() const { return m_model; }

    // Bytes from the PC that reached the camera's line at `nowUs`. On a paced
    // line they are acted on only once their bit times have passed.
    void Receive(const std::uint8_t* bytes, std::size_t count, std::int64_t nowUs);

    // Copies up to `max` bytes that the camera has put on the line by `nowUs`.
    std::size_t TakeOutput(std::uint8_t* buffer, std::size_t max, std::int64_t nowUs);

    // Drops what the camera has sent by `nowUs` and nobody has taken, as a
    // flush of the PC's receive buffer does; later bytes still come.
    void DiscardOutput(std::int64_t nowUs);

    // Acts on every byte received so far, each at its own arrival time, so
    // that answers keep the times they would have had. A server loop that
    // calls it after Receive need not wake for every byte of the PC's.
    void ActOnReceivedInput();
    // The first microsecond at which the next byte is acted on or becomes
    // available; nothing when the camera waits for input.
    std::optional<std::int64_t> NextEventUs() const;
    // The first microsecond by which the next queued byte and every byte sent
    // back to back after it are on the line; nothing when none is queued.
    std::optional<std::int64_t> OutputBurstEndUs() const;

    void SetFaults(const FaultSet& faults) { m_faults = faults; }
    const FaultSet& Faults() const { return m_faults; }

    // Registers nobody has written read as three zero bytes. `area` is the
    // write command; bit 7 is ignored.
    RegisterBytes Register(int memory, int area, int address) const;
    void SetRegister(int memory, int area, int address, const RegisterBytes& bytes);

    // Refused, with nothing changed, when a field is too long (CheckIdentity).
    Result<void> SetIdentity(const CameraIdentity& identity);
    CameraIdentity Identity() const;

    // Texts of the frames the camera accepted (acknowledged), in order.
    const std::vector<std::string>& ReceivedMessages() const { return m_received; }
    void ClearReceived() { m_received.clear(); }
    // Called with every accepted text as it is accepted.
    void SetMessageObserver(MessageObserver observer) { m_observer = std::move(observer); }

private:
    enum class State { Idle, AwaitFrame, Text, Checksum, AwaitReplyAck };

    explicit CameraEngine(int model);

    // Times inside are nanoseconds, so that byte times which are no whole
    // number of microseconds (260.4 us at 38400 baud) do not add up to a
    // slower line than the real one.
    struct TimedByte {
        std::uint8_t byte;
        std::int64_t atNs;
    };

    void Advance(std::int64_t nowNs);
    void Process(std::uint8_t byte, std::int64_t atNs);
    void ProcessIdle(std::uint8_t byte, std::int64_t atNs);
    void ProcessReplyAnswer(std::uint8_t byte, std::int64_t atNs);
    void HandleFrame(std::int64_t atNs);
    void HandleRegisterMessage(const std::string& text, std::int64_t atNs);
    void SendReply(std::int64_t atNs);
    void Answer(std::uint8_t byte, std::int64_t atNs);
    void Emit(const std::vector<std::uint8_t>& bytes, std::int64_t startNs);
    std::int64_t ByteTimeNs() const;
    bool Stopped() const { return m_faults.stopAfter == 0; }
    bool IgnoresWrite(int memory, int command, int address) const;
    void LoadDefaults();

    struct WriteRegister {
        int command = 0; // 0: the parameter cannot be written
        int address = 0;
    };

    int m_model;
    // Where a write of each parameter lands, by parameter index.
    std::vector<WriteRegister> m_writeRegisters;
    FaultSet m_faults;
    std::map<std::uint32_t, RegisterBytes> m_registers;
    std::vector<std::string> m_received;
    MessageObserver m_observer;

    State m_state = State::Idle;
    std::string m_text;
    std::string m_checksumDigits;
    std::string m_replyData;
    bool m_replyCorrupted = false; // the last reply sent carried a wrong checksum

    std::deque<TimedByte> m_input;
    std::deque<TimedByte> m_output;
    std::int64_t m_inputFreeNs = 0;
    std::int64_t m_outputFreeNs = 0;
};
