#pragma once

#include <string>
#include <string_view>

// The tree's few text helpers. They look at ASCII only: a byte above 0x7F is
// never a letter, a digit or printable here, whatever the locale says.

// 0 to 15 for a hexadecimal digit (upper or lower case), else -1.
int HexDigitValue(char c);

inline bool IsHexDigit(char c) {
    return HexDigitValue(c) >= 0;
}

// A byte that shows as itself: the blank to '~'.
inline bool IsPrintableAscii(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// `text` for a message: every byte that does not show as itself becomes "?".
std::string Printable(std::string text);

// `text` with its ASCII letters in upper or lower case.
std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// `text` without the `blanks` at either end.
std::string Trim(std::string_view text, std::string_view blanks = " \t");
