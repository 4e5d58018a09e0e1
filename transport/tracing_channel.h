#pragma once

#include "wrapping_channel.h"

#include <cstdint>
#include <string>

// Shows the bytes on the wire when a camera misbehaves in the field: every
// byte written to and read from the channel it wraps, whatever kind of channel
// that is, as one line of text per call on a file descriptor (standard error,
// or a trace file). What the wrapped channel returns passes through unchanged.
//
//   18:30:01.120 PURGE RX TX
//   18:30:01.126 TX 02 30 31 46 46 03 41 42 | STX "01FF" ETX "AB"
//   18:30:01.131 RX 06 | ACK
//   18:30:05.131 RX failed, error 5
//   18:30:05.140 RECONNECTED socket://10.1.3.20:4001
class TracingChannel final : public WrappingChannel {
public:
    // `fd` is not owned and stays open for as long as this object is used.
    explicit TracingChannel(int fd);

    ChannelResult Write(const std::uint8_t* bytes, int count, int timeoutMs) override;
    ChannelResult Read(std::uint8_t* buffer, int count, int timeoutMs) override;
    ChannelResult Purge(int flags) override;

private:
    void Record(const char* direction, const std::uint8_t* bytes,
                const ChannelResult& result) const;
    void RecordReconnect(int reconnectsBefore) const;

    int m_fd;
};

// One line of the trace (without its line end): the local time of day to the
// millisecond, the direction ("TX" sent, "RX" received), the bytes in hex, and
// after " | " the same bytes read as text, with the protocol's control bytes
// by name (ENQ, ACK, NAK, STX, ETX), printable runs in quotes and any other
// byte as <hex>.
std::string TraceLine(std::int64_t epochMs, const char* direction, const std::uint8_t* bytes,
                      int count);

// The line for a call that moved no byte and failed with `result` (negative).
std::string TraceFailureLine(std::int64_t epochMs, const char* direction, int result);

// The line for a purge of `flags` (kPurgeRxClear, kPurgeTxClear); `result`
// is 0 or the negative error code.
std::string TracePurgeLine(std::int64_t epochMs, int flags, int result);
