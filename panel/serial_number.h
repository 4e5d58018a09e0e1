#pragma once

#include "panel_types.h"
#include "param_table.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The serial-number setter: checks and converts the seven-digit text of edit
// 1125, and the spin rule of its up-down control.

inline constexpr int kSerialDigits = 7;

enum class SerialTextCheck { Valid, NotSevenCharacters, NotDecimal };

// `text` is in code page 932, one byte per character for every character the
// edit admits.
SerialTextCheck CheckSerialText(std::string_view text);

// The message for a refused text; nullptr for a valid one.
const char* SerialTextMessage(SerialTextCheck check);

// What a valid text writes: the four parameter writes in order, two
// characters per parameter with the first in the low byte, from 43 to 46 (46
// takes the seventh alone); and the profile value, the digits as a decimal
// number.
struct SerialNumberData {
    std::array<ParamWrite, 4> writes;
    int profileValue;
};

// None unless CheckSerialText finds the text valid.
std::optional<SerialNumberData> SerialNumberFromText(std::string_view text);

// Seven digits with leading zeros.
std::string FormatSerial(int value);

// The text after a spin of the up-down control: the text's leading decimal
// number (0 when there is none) plus one for a positive proposed change and
// minus one otherwise; a result outside 0 to 9999999 becomes 0.
std::string SpinSerial(std::string_view text, int proposedChange);

// The Password write that opens the camera's identity registers for writing.
inline constexpr ParamWrite kPasswordWrite{Param::Password, 14940};
