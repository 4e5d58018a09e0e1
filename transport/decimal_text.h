#pragma once

#include <optional>
#include <string_view>

// A whole decimal number as a command line gives it: an optional minus sign
// and digits, nothing else, so that "010" is ten and "0x10" is refused rather
// than read as something the user did not mean. Nothing when the text is not
// such a number or it lies outside [low, high].
std::optional<int> ParseDecimal(std::string_view text, int low, int high);
