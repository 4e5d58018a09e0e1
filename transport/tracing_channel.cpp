/*
 * Turns each call on a wrapped channel into one text line on a descriptor. Write, Read and Purge
 * each note the inner channel's reconnect count, pass the call on, log a RECONNECTED line if the
 * count changed, and then log what the call did. Record chooses between a line of bytes, a failure
 * line or nothing. TraceLine builds the hex dump and the readable form. The inner call's result is
 * returned as it came.
 */
#include "tracing_channel.h"

#include "ascii_text.h"
#include "diagnostic_log.h"
#include "write_all.h"

namespace {

// Only these five control bytes get names; the caller shows every other non-printable byte as hex.
const char* ControlName(std::uint8_t byte) {
    switch (byte) {
    case 0x02:
        return "STX";
    case 0x03:
        return "ETX";
    case 0x05:
        return "ENQ";
    case 0x06:
        return "ACK";
    case 0x15:
        return "NAK";
    default:
        return nullptr;
    }
}

std::string Hex(std::uint8_t byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    // High nibble, then low nibble: 0x4F gives "4F".
    return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// The bytes as text: names, quoted printable runs, <hex> for the rest.
std::string Readable(const std::uint8_t* bytes, int count) {
    std::string text;
    bool inQuotes = false;
    // For example, 02 30 31 03 gives STX "01" ETX; a space separates items, but none comes before
    // the first.
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (IsPrintableAscii(byte)) {
            if (!inQuotes) {
                text += text.empty() ? "\"" : " \"";
                inQuotes = true;
            }
            // A quote or backslash inside a run is escaped, so that the run's
            // end stays unambiguous.
            if (byte == '"' || byte == '\\') {
                text.push_back('\\');
            }
            text.push_back(static_cast<char>(byte));
            continue;
        }
        if (inQuotes) {
            text.push_back('"');
            inQuotes = false;
        }
        if (!text.empty()) {
            text.push_back(' ');
        }
        const char* name = ControlName(byte);
        text += name ? std::string(name) : "<" + Hex(byte) + ">";
    }
    // Closes a printable run that reaches the end of the bytes.
    if (inQuotes) {
        text.push_back('"');
    }
    return text;
}

// One write for the whole line, so lines never mix with other output.
void WriteLine(int fd, const std::string& line) {
    WriteAll(fd, line + "\n");
}

} // namespace

std::string TraceLine(std::int64_t epochMs, const char* direction, const std::uint8_t* bytes,
                      int count) {
    std::string line = TimeOfDay(epochMs) + " " + direction;
    for (int i = 0; i < count; ++i) {
        line += " " + Hex(bytes[i]);
    }
    return line + " | " + Readable(bytes, count);
}

std::string TraceFailureLine(std::int64_t epochMs, const char* direction, int result) {
    // The caller passes the error negative and the line shows it positive, so -5 reads "error 5".
    return TimeOfDay(epochMs) + " " + direction + " failed, error " + std::to_string(-result);
}

std::string TracePurgeLine(std::int64_t epochMs, int flags, int result) {
    std::string line = TimeOfDay(epochMs) + " PURGE";
    if (flags & kPurgeRxClear) {
        line += " RX";
    }
    if (flags & kPurgeTxClear) {
        line += " TX";
    }
    return result < 0 ? line + " failed, error " + std::to_string(-result) : line;
}

TracingChannel::TracingChannel(int fd) : m_fd(fd) {}

// The bytes a call moved, also those of a write that failed part-way.
void TracingChannel::Record(const char* direction, const std::uint8_t* bytes,
                            const ChannelResult& result) const {
    // On success this is the count moved. On failure it is the partial count sent, if the error
    // carries one, or else the negated code, so moved is negative and a failure line follows. A
    // success or partial send of zero bytes logs nothing.
    const int moved = result ? *result : result.error().sent.value_or(-result.error().code);
    if (moved > 0) {
        WriteLine(m_fd, TraceLine(EpochMs(), direction, bytes, moved));
    } else if (moved < 0) {
        WriteLine(m_fd, TraceFailureLine(EpochMs(), direction, moved));
    }
}

// The line found again comes before what was moved on it.
void TracingChannel::RecordReconnect(int reconnectsBefore) const {
    if (Inner().Reconnects() != reconnectsBefore) {
        WriteLine(m_fd, TimeOfDay(EpochMs()) + " RECONNECTED " + Inner().Place());
    }
}

ChannelResult TracingChannel::Write(const std::uint8_t* bytes, int count, int timeoutMs) {
    // The count is taken before the call, so a reconnect inside the call is caught and logged
    // ahead of the bytes it carried.
    const int reconnects = Inner().Reconnects();
    ChannelResult result = Inner().Write(bytes, count, timeoutMs);
    RecordReconnect(reconnects);
    Record("TX", bytes, result);
    return result;
}

ChannelResult TracingChannel::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    const int reconnects = Inner().Reconnects();
    ChannelResult result = Inner().Read(buffer, count, timeoutMs);
    RecordReconnect(reconnects);
    Record("RX", buffer, result);
    return result;
}

ChannelResult TracingChannel::Purge(int flags) {
    const int reconnects = Inner().Reconnects();
    ChannelResult result = Inner().Purge(flags);
    RecordReconnect(reconnects);
    // Purges are logged whether they succeed or fail, with 0 or the negated error code as the
    // result.
    WriteLine(m_fd, TracePurgeLine(EpochMs(), flags, result ? 0 : -result.error().code));
    return result;
}
