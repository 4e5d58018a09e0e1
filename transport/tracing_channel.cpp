#include "tracing_channel.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

std::int64_t EpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string TimeOfDay(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(epochMs % 1000));
    return text;
}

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

bool IsPrintable(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

std::string Hex(std::uint8_t byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// The bytes as text: names, quoted printable runs, <hex> for the rest.
std::string Readable(const std::uint8_t* bytes, int count) {
    std::string text;
    bool inQuotes = false;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (IsPrintable(byte)) {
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
    if (inQuotes) {
        text.push_back('"');
    }
    return text;
}

// One write for the whole line, so lines never mix with other output.
void WriteLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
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
    return TimeOfDay(epochMs) + " " + direction + " failed, error " + std::to_string(-result);
}

TracingChannel::TracingChannel(int fd) : m_fd(fd) {}

void TracingChannel::Record(const char* direction, const std::uint8_t* bytes, int result) const {
    if (result > 0) {
        WriteLine(m_fd, TraceLine(EpochMs(), direction, bytes, result));
    } else if (result < 0) {
        WriteLine(m_fd, TraceFailureLine(EpochMs(), direction, result));
    }
}

int TracingChannel::Write(const std::uint8_t* bytes, int count, int timeoutMs) {
    const int result = m_inner->Write(bytes, count, timeoutMs);
    Record("TX", bytes, result);
    return result;
}

int TracingChannel::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    const int result = m_inner->Read(buffer, count, timeoutMs);
    Record("RX", buffer, result);
    return result;
}

int TracingChannel::Purge(int flags) {
    return m_inner->Purge(flags);
}
