#include "fault_parser.h"

#include <charconv>

namespace {

constexpr int kMaxCount = 1000000;
constexpr int kMaxDelayMs = 600000;
constexpr int kMinBaud = 50;
constexpr int kMaxBaud = 4000000;
constexpr std::size_t kMaxStrayBytes = 16;

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A plain decimal number within [low, high]: no sign, no blanks, no suffix.
bool ParseNumber(std::string_view name, std::string_view text, int low, int high, int& value,
                 std::string& error) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || text.front() == '-' || code != std::errc() || stop != end) {
        error = "fault '" + std::string(name) + "' needs a number from " + range + ", not '" +
                std::string(text) + "'";
        return false;
    }
    if (parsed < low || parsed > high) {
        error = "fault '" + std::string(name) + "': " + std::string(text) + " is outside " + range;
        return false;
    }
    value = parsed;
    return true;
}

bool ParseHexBytes(std::string_view text, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::vector<std::uint8_t> parsed;
    bool valid = !text.empty() && text.size() % 2 == 0 && text.size() / 2 <= kMaxStrayBytes;
    for (std::size_t i = 0; valid && i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        valid = high >= 0 && low >= 0;
        parsed.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    if (!valid) {
        error = "fault 'stray' needs 1 to " + std::to_string(kMaxStrayBytes) +
                " bytes as pairs of hexadecimal digits (for example stray=0615), not '" +
                std::string(text) + "'";
        return false;
    }
    bytes = std::move(parsed);
    return true;
}

} // namespace

Result<FaultSet> ApplyFault(std::string_view text, const FaultSet& faults) {
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? text.substr(equals + 1) : std::string_view{};
    FaultSet changed = faults;
    std::string error;
    bool ok = true;
    if (name == "silent") {
        if (hasValue) {
            return Failure("fault 'silent' takes no value");
        }
        changed.silent = true;
    } else if (!hasValue &&
               (name == "nak" || name == "corrupt" || name == "stray" || name == "stop-after" ||
                name == "delay" || name == "reply-delay" || name == "pace")) {
        return Failure("fault '" + std::string(name) + "' needs a value: " + std::string(name) +
                       "=...");
    } else if (name == "nak") {
        ok = ParseNumber(name, value, 0, kMaxCount, changed.nakFrames, error);
    } else if (name == "corrupt") {
        ok = ParseNumber(name, value, 0, kMaxCount, changed.corruptReplies, error);
    } else if (name == "stray") {
        ok = ParseHexBytes(value, changed.strayBytes, error);
    } else if (name == "stop-after") {
        ok = ParseNumber(name, value, 0, kMaxCount, changed.stopAfter, error);
    } else if (name == "delay") {
        ok = ParseNumber(name, value, 0, kMaxDelayMs, changed.delayMs, error);
    } else if (name == "reply-delay") {
        ok = ParseNumber(name, value, 0, kMaxDelayMs, changed.replyDelayMs, error);
    } else if (name == "pace") {
        ok = ParseNumber(name, value, kMinBaud, kMaxBaud, changed.paceBaud, error);
    } else {
        return Failure("unknown fault '" + std::string(text) + "'; known faults:\n" +
                       FaultGrammar());
    }
    if (!ok) {
        return Failure(std::move(error));
    }
    return changed;
}

Result<FaultSet> ApplyFaultList(std::string_view list, FaultSet faults) {
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
        const std::string_view text = list.substr(start, end - start);
        if (!text.empty()) {
            Result<FaultSet> applied = ApplyFault(text, faults);
            if (!applied) {
                return applied;
            }
            faults = *std::move(applied);
        }
        start = end + 1;
    }
    return faults;
}

const char* FaultGrammar() {
    return "      silent          answer nothing at all\n"
           "      nak=N           answer the next N frames with NAK\n"
           "      corrupt=N       give the next N replies a wrong checksum (a NAKed reply is\n"
           "                      sent again, each time a count)\n"
           "      stray=HEX       send these bytes before every reply (for example stray=06)\n"
           "      stop-after=K    fall silent after K exchanges\n"
           "      delay=MS        send every answer MS milliseconds late\n"
           "      reply-delay=MS  send replies MS milliseconds later still\n"
           "      pace=BAUD       carry bytes at BAUD, 10 bits a byte, both ways\n";
}
