/*
 * Converts between UTF-8 and code page 932 through iconv, in a strict variant, a lossy one with
 * "?" and a decoding one with U+FFFD. Half-width katakana is also mapped by plain arithmetic,
 * without iconv. Each conversion opens its own Converter, which closes its descriptor when the
 * function returns.
 */
#include "cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

constexpr char32_t kKanaFirst = 0xFF61;
constexpr char32_t kKanaLast = 0xFF9F;
constexpr unsigned char kKanaByteFirst = 0xA1;
constexpr unsigned char kKanaByteLast = 0xDF;
constexpr const char* kReplacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD

// Owns one iconv descriptor; iconv_open reports failure as (iconv_t)-1, which ok() tests.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) {
            iconv_close(m_handle);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of `input` as it can into `output`; returns false at a
    // sequence it cannot convert, with `input` moved up to it. Without the
    // system's converter no sequence converts.
    bool Convert(std::string_view& input, std::string& output) {
        if (!ok()) {
            // Empty input still succeeds without a converter. In the lossy loops, every character
            // then fails and is replaced, and the loop ends once the input runs out.
            return input.empty();
        }
        char buffer[256];
        while (!input.empty()) {
            char* in = const_cast<char*>(input.data());
            std::size_t inLeft = input.size();
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            // iconv moves `in` forward and lowers inLeft. Bytes converted before an error are
            // appended and consumed all the same.
            const std::size_t result = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            input.remove_prefix(input.size() - inLeft);
            // E2BIG only means the 256-byte buffer filled, so the loop goes round again. Any other
            // error stops the conversion, and the null call resets the shift state so the next
            // Convert starts clean.
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
                return false;
            }
        }
        return true;
    }

private:
    bool ok() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    iconv_t m_handle;
};

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a byte that
// starts none, so that it is skipped alone).
std::size_t Utf8SequenceLength(unsigned char lead) {
    // 0xF0 to 0xF4 give 4 and 0xF5 to 0xFF give 1. 0xE0 to 0xEF give 3, and 0xC2 to 0xDF give 2.
    // ASCII, continuation bytes, 0xC0 and 0xC1 give 1.
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

} // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    Converter converter("CP932", "UTF-8");
    std::string out;
    if (!converter.Convert(utf8, out)) {
        return std::nullopt;
    }
    return out;
}

std::string Utf8ToCp932Lossy(std::string_view utf8) {
    Converter converter("CP932", "UTF-8");
    std::string out;
    while (!converter.Convert(utf8, out)) {
        out += '?';
        // One "?" per sequence. The min keeps a sequence cut short at the end of the input from
        // overrunning it.
        utf8.remove_prefix(
            std::min(utf8.size(), Utf8SequenceLength(static_cast<unsigned char>(utf8.front()))));
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view bytes) {
    Converter converter("UTF-8", "CP932");
    std::string out;
    while (!converter.Convert(bytes, out)) {
        out += kReplacementUtf8;
        // Dropping a single byte lets the next byte start a character of its own.
        bytes.remove_prefix(1);
    }
    return out;
}

std::optional<unsigned char> HalfWidthKanaToCp932(char32_t c) {
    if (c < kKanaFirst || c > kKanaLast) {
        return std::nullopt;
    }
    // The two ranges are both 63 wide; for example, U+FF71 gives 0xA1 + 0x10 = 0xB1.
    return static_cast<unsigned char>(kKanaByteFirst + (c - kKanaFirst));
}

std::optional<char32_t> Cp932ToHalfWidthKana(unsigned char byte) {
    if (byte < kKanaByteFirst || byte > kKanaByteLast) {
        return std::nullopt;
    }
    return kKanaFirst + (byte - kKanaByteFirst);
}
