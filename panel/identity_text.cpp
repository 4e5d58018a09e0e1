/*
 * Turns identity parameter values into texts, taking each value's low byte as the first character
 * and its high byte as the second. Name texts stop at their first end marker. The serial always
 * gathers four parameters, and the version is built from two values. ReadIdentity fetches the
 * vendor, model and serial in that order with the reading fetch, then the version with the stored
 * one.
 */
#include "identity_text.h"

#include "param_table.h"

namespace {

constexpr int kNameParams = 8;
// The parameters after Param::SerialNumber.
constexpr int kSerialPairs = 3; // 43 to 45 hold two characters, 46 one

char LowByte(std::int32_t value) {
    return static_cast<char>(value & 0xFF);
}
char HighByte(std::int32_t value) {
    return static_cast<char>((value >> 8) & 0xFF);
}

// Appends the characters of `value` up to its first zero byte; true when both
// were appended.
bool AppendPair(std::int32_t value, std::string& text) {
    // A zero low byte appends nothing; a zero high byte appends only the low one.
    if (LowByte(value) == '\0') {
        return false;
    }
    text += LowByte(value);
    if (HighByte(value) == '\0') {
        return false;
    }
    text += HighByte(value);
    return true;
}

} // namespace

std::string ReadNameText(int first, int count, const ParamFetch& fetch) {
    std::string text;
    for (int index = first; index < first + count; ++index) {
        const std::int32_t value = fetch(index);
        // Any value below 256, negative ones included, adds at most its low byte and ends the
        // text. For example, 0x4241 is not below 256 and gives "AB".
        if (value < 256) {
            if (LowByte(value) != '\0') {
                text += LowByte(value);
            }
            break;
        }
        if (!AppendPair(value, text)) {
            break;
        }
    }
    return text;
}

std::string ReadSerialText(const ParamFetch& fetch) {
    std::string text;
    for (int i = 0; i < kSerialPairs; ++i) {
        // The result is ignored, so a zero byte in one pair does not stop the pairs after it.
        AppendPair(fetch(Param::SerialNumber + i), text);
    }
    // Only the low byte of the fourth parameter counts.
    const char last = LowByte(fetch(Param::SerialNumber + kSerialPairs));
    if (last != '\0') {
        text += last;
    }
    return text;
}

std::string VersionText(std::int32_t first, std::int32_t second) {
    const std::string text = {LowByte(first),  '.', HighByte(first), '.',
                              LowByte(second), '.', HighByte(second)};
    // Cut at the first zero byte. For example, first 0x3231 and second 0x0033 give "1.2.3.",
    // keeping the dot before the zero.
    return text.substr(0, text.find('\0'));
}

IdentityTexts ReadIdentity(const ParamFetch& readAndGet, const ParamFetch& getStored) {
    IdentityTexts texts;
    texts.vendor = ReadNameText(Param::VendorName, kNameParams, readAndGet);
    texts.model = ReadNameText(Param::ModelName, kNameParams, readAndGet);
    texts.serial = ReadSerialText(readAndGet);
    const std::int32_t first = getStored(Param::Version);
    const std::int32_t second = getStored(Param::Version + 1);
    texts.version = VersionText(first, second);
    return texts;
}
