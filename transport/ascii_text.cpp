/*
 * ASCII-only text helpers for case mapping, hex digit values, masking unprintable bytes and
 * trimming. Each transform takes its string by value, edits that copy in place and returns it, and
 * bytes outside the ranges it handles pass through unchanged.
 */
#include "ascii_text.h"

#include <algorithm>

namespace {

char UpperOf(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerOf(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// 'b' gives 11 and 'F' gives 15; 'g' or any byte above 0x7F gives -1.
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

std::string Printable(std::string text) {
    for (char& c : text) {
        if (!IsPrintableAscii(static_cast<unsigned char>(c))) {
            c = '?';
        }
    }
    return text;
}

std::string AsciiUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), UpperOf);
    return text;
}

std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerOf);
    return text;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The size check comes first because the three-iterator std::equal reads b only as far as a's
    // length.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerOf(x) == LowerOf(y);
           });
}

std::string Trim(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    // Empty text, or text made only of blanks, yields an empty string.
    if (first == std::string_view::npos) {
        return {};
    }
    // "  ab \t" with blanks " \t": first is 2, the last non-blank is 3, so 3 - 2 + 1 = 2 bytes
    // give "ab".
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}
