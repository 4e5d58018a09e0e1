/*
 * Parses a whole decimal integer with std::from_chars and checks it against an inclusive range.
 */
#include "decimal_text.h"

#include <charconv>

std::optional<int> ParseDecimal(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    // Text after the number leaves stop short of end, so "0x10" stops after the "0" and is
    // refused.
    if (text.empty() || code != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}
