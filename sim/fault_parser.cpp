/*
 * Turns fault texts from command lines and environment variables into FaultSet values.
 * ApplyFaultList splits the text on commas, skips empty items and passes each item to ApplyFault.
 * ApplyFault returns a changed copy, so an error anywhere leaves the caller's set untouched.
 * Numbers are checked by ParseNumber against per-fault bounds, stray bytes by ParseHexBytes, and
 * parameter indexes by AddIgnoredWrite, which keeps the index list free of duplicates.
 * FaultGrammar supplies the usage text that names the accepted forms.
 */
#include "fault_parser.h"

#include "ascii_text.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kMaxCount = 1000000;
constexpr int kMaxDelayMs = 600000;
constexpr int kMinBaud = 50;
constexpr int kMaxBaud = 4000000;
constexpr std::size_t kMaxStrayBytes = 16;
// The highest parameter index that ignore-write accepts.
constexpr int kLastParameter = 128;
constexpr std::string_view kIgnoreWrite = "ignore-write";

// A plain decimal number within [low, high]: no sign, no blanks, no suffix.
bool ParseNumber(std::string_view name, std::string_view text, int low, int high, int& value,
                 std::string& error) {
    // Built up front because both error messages quote it.
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, parsed);
    // A leading '-' is refused because from_chars accepts a minus sign for int. Overflow, leading
    // blanks and suffixes such as "10ms" fail through code or stop.
    if (text.empty() || text.front() == '-' || code != std::errc() || stop != end) {
        error = "fault '" + std::string(name) + "' needs a number from " + range + ", not '" +
                std::string(text) + "'";
        return false;
    }
    // For example, delay=700000 is refused because it is above kMaxDelayMs.
    if (parsed < low || parsed > high) {
        error = "fault '" + std::string(name) + "': " + std::string(text) + " is outside " + range;
        return false;
    }
    value = parsed;
    return true;
}

bool ParseHexBytes(std::string_view text, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::vector<std::uint8_t> parsed;
    // The length is checked first: an even count of 2 to 32 digits. "0615" gives two bytes. The
    // loop stops after the first bad pair, and its pushed byte is discarded along with `parsed`.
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

bool AddIgnoredWrite(std::string_view text, FaultSet& faults, std::string& error) {
    int index = 0;
    if (!ParseNumber(kIgnoreWrite, text, 0, kLastParameter, index, error)) {
        return false;
    }
    // Duplicates are kept once, so "ignore-write=5,5" leaves a single 5.
    if (std::find(faults.ignoredWrites.begin(), faults.ignoredWrites.end(), index) ==
        faults.ignoredWrites.end()) {
        faults.ignoredWrites.push_back(index);
    }
    return true;
}

// Only digits, and at least one. "12" is a bare number, while "nak=1" and "" are not.
bool IsBareNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

Result<FaultSet> ApplyFault(std::string_view text, const FaultSet& faults) {
    // Without '=', the whole text is the name. "silent=" has a value, an empty one, so silent
    // refuses it.
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? text.substr(equals + 1) : std::string_view{};
    // Every change is made to this copy. The caller's set changes only through the returned value.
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
                name == "delay" || name == "reply-delay" || name == "pace" ||
                name == kIgnoreWrite)) {
        // This check comes before the per-fault branches, so "nak" alone gets "needs a value"
        // rather than a number error. "nak=" still reaches ParseNumber and fails there on the
        // empty text.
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
    } else if (name == kIgnoreWrite) {
        // This adds to the earlier indexes rather than replacing them, unlike the other faults,
        // which overwrite their field.
        ok = AddIgnoredWrite(value, changed, error);
    } else {
        // The message quotes the whole item and lists every known form.
        return Failure("unknown fault '" + std::string(text) + "'; known faults:\n" +
                       FaultGrammar());
    }
    if (!ok) {
        return Failure(std::move(error));
    }
    return changed;
}

// `faults` is a copy. Each error returns early, so nothing partial reaches the caller.
Result<FaultSet> ApplyFaultList(std::string_view list, FaultSet faults) {
    std::size_t start = 0;
    bool inIgnoreList = false;
    // The `<=` still processes the item after the last comma. Once start passes the end, the loop
    // stops. "nak=2,,silent" gives the items "nak=2", "" and "silent".
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
        const std::string_view text = list.substr(start, end - start);
        start = end + 1;
        if (text.empty()) {
            continue;
        }
        // "ignore-write=10,12,silent" adds 10, then 12, through this path. A bare number anywhere
        // else goes to ApplyFault and fails as an unknown fault, as in "nak=3,5".
        if (inIgnoreList && IsBareNumber(text)) {
            std::string error;
            if (!AddIgnoredWrite(text, faults, error)) {
                return Failure(std::move(error));
            }
            continue;
        }
        Result<FaultSet> applied = ApplyFault(text, faults);
        if (!applied) {
            return applied;
        }
        faults = *std::move(applied);
        // Each named fault ends or starts an index run. Only an ignore-write item lets the bare
        // numbers after it continue the run.
        inIgnoreList = text.substr(0, text.find('=')) == kIgnoreWrite;
    }
    return faults;
}

// The forms listed here must match the names that ApplyFault accepts.
const char* FaultGrammar() {
    return "      silent          answer nothing at all\n"
           "      nak=N           answer the next N frames with NAK\n"
           "      corrupt=N       give the next N replies a wrong checksum (a NAKed reply is\n"
           "                      sent again, each time a count)\n"
           "      stray=HEX       send these bytes before every reply (for example stray=06)\n"
           "      stop-after=K    fall silent after K exchanges\n"
           "      delay=MS        send every answer MS milliseconds late\n"
           "      reply-delay=MS  send replies MS milliseconds later still\n"
           "      pace=BAUD       carry bytes at BAUD, 10 bits a byte, both ways\n"
           "      ignore-write=P[,P...]\n"
           "                      acknowledge writes of parameters P (indexes 0 to 128) but\n"
           "                      keep their old values\n";
}
