#pragma once

#include <optional>
#include <string>
#include <string_view>

// The camera's texts and the adjust-data log are bytes of code page 932
// (Shift-JIS); the screen works in UTF-8.

// None when the input is not UTF-8 or holds a character code page 932 lacks.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// As Utf8ToCp932, with "?" for every character that has no code page 932 form.
std::string Utf8ToCp932Lossy(std::string_view utf8);

// U+FFFD for every byte that starts no character (a camera text may hold any
// byte).
std::string Cp932ToUtf8(std::string_view bytes);

// Half-width katakana: U+FF61 to U+FF9F on screen, the single bytes A1 to DF
// in code page 932.
std::optional<unsigned char> HalfWidthKanaToCp932(char32_t c);
std::optional<char32_t> Cp932ToHalfWidthKana(unsigned char byte);
