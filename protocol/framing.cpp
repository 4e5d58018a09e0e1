// The framed message protocol: ENQ/ACK handshake, STX text ETX checksum
// frames, and the 10-byte reply that the PC accepts with ACK or rejects with NAK.
#include "ascii_text.h"
#include "error_codes.h"
#include "monotonic_clock.h"
#include "serial_link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kHandshakeAttempts = 4;
constexpr int kFrameAttempts = 4;
constexpr int kMessageAttempts = 4;
constexpr int kMaxRejectedReplies = 3;
constexpr int kByteTimeoutMs = 1000;
constexpr int kEnqAckTimeoutMs = 1000;
constexpr int kFrameAckTimeoutMs = 3000;
constexpr int kReplyStartTimeoutMs = 4000;
// A quiet line is one that stayed silent for about a reply's line time: 12
// characters of 10 bits, at the slowest speed the camera offers when the
// channel does not say. The floor covers the delivery latency of USB serial
// adapters and of a busy host, which bunch bytes into bursts a few
// milliseconds apart.
constexpr int kSettleCharacters = 12;
constexpr int kSettleFloorMs = 20;
constexpr int kSlowestBaud = 9600;

} // namespace

int CSerialLink::Checksum(const std::uint8_t* bytes, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return static_cast<int>(~sum & 0xFFu);
}

int CSerialLink::HexToInt(const char* characters, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = characters[i];
        const int digit =
            (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) - 55;
        value = value * 16 + digit;
    }
    return value;
}

int CSerialLink::WaitForAck(int timeoutMs) {
    std::uint8_t byte = 0;
    if (Read(&byte, 1, timeoutMs) != 1) {
        return SetError(ErrSoftware);
    }
    return byte == Ctrl::ACK ? 0 : SetError(ErrUnexpectedChar);
}

int CSerialLink::SettleTimeMs() const {
    const int baud = m_nBaudRate > 0 ? m_nBaudRate : kSlowestBaud;
    const int lineMs = (kSettleCharacters * 10 * 1000 + baud - 1) / baud;
    return lineMs > kSettleFloorMs ? lineMs : kSettleFloorMs;
}

// A camera may still be sending when an exchange has failed: the reply it
// resends after a NAK, or a reply that came late. Such bytes would be read as
// the answer to the next ENQ, so they are read and dropped until the line has
// been quiet for the settle time, for at most the reply wait in all. The
// stored error code stays the failed exchange's own.
void CSerialLink::SettleLine() {
    const int savedCode = LastError();
    const std::string savedDetail = LastErrorDetail();
    const std::int64_t quietMs = SettleTimeMs();
    const std::int64_t deadline = m_clock->NowMs() + kReplyStartTimeoutMs;
    for (std::int64_t remaining = kReplyStartTimeoutMs; remaining > 0;
         remaining = deadline - m_clock->NowMs()) {
        std::uint8_t byte = 0;
        const int result = Read(&byte, 1, static_cast<int>(std::min(remaining, quietMs)));
        if (result == -ErrTimeout) {
            break;
        }
        if (result != 1) {
            return; // the device went away; that is what the next step meets
        }
    }
    SetError(savedCode, savedDetail);
}

int CSerialLink::Send(const char* message) {
    const int length = static_cast<int>(std::strlen(message));
    if (length > kMaxMessageLength) {
        return SetError(ErrMessageSize);
    }
    if (m_settleBeforeSend) {
        m_settleBeforeSend = false;
        SettleLine();
    }
    Purge(kPurgeTxClear | kPurgeRxClear);

    std::uint8_t frame[kMaxMessageLength + 4];
    frame[0] = Ctrl::STX;
    std::memcpy(frame + 1, message, static_cast<std::size_t>(length));
    frame[length + 1] = Ctrl::ETX;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", Checksum(frame, length + 2));
    frame[length + 2] = static_cast<std::uint8_t>(digits[0]);
    frame[length + 3] = static_cast<std::uint8_t>(digits[1]);
    const int frameLength = length + 4;

    bool attention = false;
    for (int attempt = 0; attempt < kHandshakeAttempts && !attention; ++attempt) {
        const std::uint8_t enq = Ctrl::ENQ;
        attention = Write(&enq, 1, kByteTimeoutMs) == 1 && WaitForAck(kEnqAckTimeoutMs) == 0;
    }
    if (!attention) {
        m_settleBeforeSend = true;
        return SetError(ErrSoftware);
    }
    for (int attempt = 0; attempt < kFrameAttempts; ++attempt) {
        if (Write(frame, frameLength, kByteTimeoutMs) == frameLength &&
            WaitForAck(kFrameAckTimeoutMs) == 0) {
            return 0;
        }
    }
    m_settleBeforeSend = true;
    return SetError(ErrSoftware);
}

int CSerialLink::CheckReply(const std::uint8_t* bytes, int length) {
    if (length != kReplyLength) {
        return SetError(ErrReplySize);
    }
    if (bytes[0] != Ctrl::STX) {
        return SetError(ErrNoStx);
    }
    if (bytes[7] != Ctrl::ETX) {
        return SetError(ErrNoEtx);
    }
    if (!IsHexDigit(static_cast<char>(bytes[8])) || !IsHexDigit(static_cast<char>(bytes[9]))) {
        return SetError(ErrBadChar);
    }
    const char digits[2] = {static_cast<char>(bytes[8]), static_cast<char>(bytes[9])};
    if (Checksum(bytes, 8) != HexToInt(digits, 2)) {
        return SetError(ErrChecksum);
    }
    return 0;
}

// Waits for the reply's STX, skipping other bytes, for at most the reply
// time-out in all: a line that keeps delivering noise cannot keep the wait
// alive. Then reads the other nine bytes. Returns 10 with the whole reply in
// `reply`, else negative.
int CSerialLink::AwaitReply(std::uint8_t* reply) {
    const std::int64_t deadline = m_clock->NowMs() + kReplyStartTimeoutMs;
    for (;;) {
        const std::int64_t remaining = deadline - m_clock->NowMs();
        if (remaining <= 0) {
            return SetError(ErrTimeout);
        }
        const int result = Read(reply, 1, static_cast<int>(remaining));
        if (result == 1 && reply[0] == Ctrl::STX) {
            break;
        }
        // A time-out ends the wait; so does a device that has gone away,
        // since waiting on cannot bring the reply.
        if (result == -ErrTimeout || result == -ErrIo) {
            return result;
        }
    }
    if (Read(reply + 1, kReplyLength - 1, kByteTimeoutMs) != kReplyLength - 1) {
        return SetError(ErrSoftware);
    }
    return kReplyLength;
}

int CSerialLink::SendReceive(const char* message, char* replyText) {
    for (int attempt = 0; attempt < kMessageAttempts; ++attempt) {
        if (Send(message) < 0) {
            return SetError(ErrSoftware);
        }
        // Whatever ends this attempt, the next Send waits for a quiet line.
        m_settleBeforeSend = true;
        int rejected = 0;
        while (rejected <= kMaxRejectedReplies) {
            std::uint8_t reply[kReplyLength];
            if (AwaitReply(reply) != kReplyLength) {
                break;
            }
            if (CheckReply(reply, kReplyLength) == 0) {
                const std::uint8_t ack = Ctrl::ACK;
                if (Write(&ack, 1, kByteTimeoutMs) >= 0) {
                    m_settleBeforeSend = false;
                    std::memcpy(replyText, reply + 1, 6);
                    replyText[6] = '\0';
                    return 6;
                }
            } else {
                const std::uint8_t nak = Ctrl::NAK;
                Write(&nak, 1, kByteTimeoutMs);
            }
            ++rejected;
        }
    }
    return SetError(ErrSoftware);
}
