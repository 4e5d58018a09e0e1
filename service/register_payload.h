#pragma once

#include "command_menu_model.h"

#include <optional>
#include <string>
#include <string_view>

// The 14-character register payloads the command menu sends, the checks of a
// row's typed address and data, and the part of a reply a data box shows.

inline constexpr int kPayloadLength = 14;

// Shown (with the exclamation icon) when a row's address or data is not
// what its area takes; UTF-8.
extern const char* const kInvalidAddressMessage;
extern const char* const kInvalidDataMessage;

enum class RowInput { Valid, InvalidAddress, InvalidData };

// Exactly two hexadecimal digits, either case.
bool IsValidAddressText(std::string_view address);
// Exactly the area's number of hexadecimal digits (4 or 2), either case.
bool IsValidDataText(RegisterArea area, std::string_view data);

// The address is checked before the data, so a row with both wrong reports
// the address.
RowInput CheckWriteInput(RegisterArea area, std::string_view address, std::string_view data);
RowInput CheckReadInput(std::string_view address);

// The message for a rejected input; nullptr for valid input.
const char* RowInputMessage(RowInput input);

// Mode prefix + write code + address + data + the area's fill; the digits go
// out in the order they were typed, in upper case. Nothing when the input
// does not pass CheckWriteInput.
std::optional<std::string> WritePayload(RegisterMode mode, RegisterArea area,
                                        std::string_view address, std::string_view data);

// Mode prefix + read code + address + "000000". Nothing when the address does
// not pass CheckReadInput.
std::optional<std::string> ReadPayload(RegisterMode mode, RegisterArea area,
                                       std::string_view address);

// The leading characters of a reply's data that a data box shows: 4 for
// COMMON, AFE and INFO, 2 for DSP, TG and DDR.
std::string ReplyDataText(RegisterArea area, std::string_view reply);
