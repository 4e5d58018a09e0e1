/*
 * Checks a row's typed address and data against its area, and turns valid input into 14-character
 * register payloads. The payload builders run the checks again and return nothing on bad input.
 */
#include "register_payload.h"

#include "ascii_text.h"

#include <algorithm>

const char* const kInvalidAddressMessage = "アドレスの入力が不正です。";
const char* const kInvalidDataMessage = "データの入力が不正です。";

namespace {

constexpr int kAddressDigits = 2;

// The length is checked first, so text of the wrong length fails without its characters being
// looked at.
bool IsHexText(std::string_view text, int digits) {
    return text.size() == static_cast<std::size_t>(digits) &&
           std::all_of(text.begin(), text.end(), IsHexDigit);
}

// The boxes turn typed letters to upper case; text put there any other way
// (pasted, set by a program) is raised here, so a payload always carries the
// upper-case digits of a register message.
std::string UpperHex(std::string_view digits) {
    std::string upper(digits);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace

bool IsValidAddressText(std::string_view address) {
    return IsHexText(address, kAddressDigits);
}

bool IsValidDataText(RegisterArea area, std::string_view data) {
    return IsHexText(data, DataDigits(area));
}

RowInput CheckWriteInput(RegisterArea area, std::string_view address, std::string_view data) {
    if (!IsValidAddressText(address)) {
        return RowInput::InvalidAddress;
    }
    if (!IsValidDataText(area, data)) {
        return RowInput::InvalidData;
    }
    return RowInput::Valid;
}

RowInput CheckReadInput(std::string_view address) {
    return IsValidAddressText(address) ? RowInput::Valid : RowInput::InvalidAddress;
}

const char* RowInputMessage(RowInput input) {
    switch (input) {
    case RowInput::InvalidAddress:
        return kInvalidAddressMessage;
    case RowInput::InvalidData:
        return kInvalidDataMessage;
    case RowInput::Valid:
        break;
    }
    return nullptr;
}

std::optional<std::string> WritePayload(RegisterMode mode, RegisterArea area,
                                        std::string_view address, std::string_view data) {
    if (CheckWriteInput(area, address, data) != RowInput::Valid) {
        return std::nullopt;
    }
    // For example, FPGA, TG, "1a", "5f" gives "00FF" + "03" + "1A" + "5F" + "0000" =
    // "00FF031A5F0000", 14 characters. With 4-digit data the fill is "00", so the length stays the
    // same.
    return ModePrefix(mode) + WriteCode(area) + UpperHex(address) + UpperHex(data) + DataFill(area);
}

std::optional<std::string> ReadPayload(RegisterMode mode, RegisterArea area,
                                       std::string_view address) {
    if (CheckReadInput(address) != RowInput::Valid) {
        return std::nullopt;
    }
    // For example, EEPROM, AFE, address "20" gives "01FF" + "84" + "20" + "000000" =
    // "01FF8420000000".
    return ModePrefix(mode) + ReadCode(area) + UpperHex(address) +
           std::string(static_cast<std::size_t>(kValueDigits), '0');
}

std::string ReplyDataText(RegisterArea area, std::string_view reply) {
    // substr from position 0 never throws. A reply shorter than the area's digit count is returned
    // whole, and an empty reply gives an empty string.
    return std::string(reply.substr(0, static_cast<std::size_t>(DataDigits(area))));
}
