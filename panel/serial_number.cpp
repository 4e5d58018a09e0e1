/*
 * Turns the setter's edit text into parameter writes and a profile number, and computes the spin
 * result. CheckSerialText is the gate: SerialNumberFromText converts only text it accepts, and
 * SerialTextMessage maps its refusals to the shown messages.
 */
#include "serial_number.h"

#include "panel_setup.h"
#include "panel_texts.h"

#include <cctype>
#include <cstdio>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A magnitude past this is out of the spin range whichever way it moves, so
// longer numbers need not be read further.
constexpr long long kSpinReadLimit = kSerialSpinMaximum + 2LL;

// The leading decimal number: blanks, an optional sign, then digits.
long long LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long number = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Digits past the limit are skipped, so a long run cannot overflow. The kept magnitude is
        // out of range either way; for example, -10000001 plus one is still below 0.
        if (number < kSpinReadLimit) {
            number = number * 10 + (text[i] - '0');
        }
    }
    return negative ? -number : number;
}

} // namespace

SerialTextCheck CheckSerialText(std::string_view text) {
    // Length is tested first, so "12a45" reports NotSevenCharacters, not NotDecimal.
    if (text.size() != kSerialDigits) {
        return SerialTextCheck::NotSevenCharacters;
    }
    for (char c : text) {
        if (!IsDigit(c)) {
            return SerialTextCheck::NotDecimal;
        }
    }
    return SerialTextCheck::Valid;
}

const char* SerialTextMessage(SerialTextCheck check) {
    switch (check) {
    case SerialTextCheck::NotSevenCharacters:
        return PanelText::kSerialNotSevenDigits;
    case SerialTextCheck::NotDecimal:
        return PanelText::kSerialNotDecimal;
    case SerialTextCheck::Valid:
        break;
    }
    return nullptr;
}

std::optional<SerialNumberData> SerialNumberFromText(std::string_view text) {
    if (CheckSerialText(text) != SerialTextCheck::Valid) {
        return std::nullopt;
    }
    const auto code = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // For "1234567" the writes are 49 + 256*50 = 12849, then 51 + 256*52 = 13363, then 53 + 256*54
    // = 13877, and finally 55.
    SerialNumberData data{{{
                              {Param::SerialNumber, code(0) + 256 * code(1)},
                              {Param::SerialNumber + 1, code(2) + 256 * code(3)},
                              {Param::SerialNumber + 2, code(4) + 256 * code(5)},
                              {Param::SerialNumber + 3, code(6)},
                          }},
                          0};
    // Seven digits always fit in an int, at most 9999999.
    for (char c : text) {
        data.profileValue = data.profileValue * 10 + (c - '0');
    }
    return data;
}

std::string FormatSerial(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%07d", value);
    return buffer;
}

std::string SpinSerial(std::string_view text, int proposedChange) {
    // Any positive change counts as +1, and zero or a negative change counts as -1. So "0000123"
    // up gives "0000124", and "9999999" up or "0000000" down gives "0000000".
    long long number = LeadingNumber(text) + (proposedChange > 0 ? 1 : -1);
    if (number < kSerialSpinMinimum || number > kSerialSpinMaximum) {
        number = 0;
    }
    return FormatSerial(static_cast<int>(number));
}
