#pragma once

#include "param_table.h"

#include <cstdio>
#include <string>
#include <vector>

// The register messages the parameter operations must put on the wire,
// spelled out from the table's rows.
namespace traffic {

inline std::string Hex(int value, int digits = 2) {
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Read requests of a read-all, in row order.
inline std::vector<std::string> ReadAll(const CParamTable& table) {
    std::vector<std::string> messages;
    for (int i = 0; i < kParamCount; ++i) {
        const ParamEntry& row = table.Entry(i);
        if (row.flags & kParamReadable) {
            messages.push_back("01FF" + Hex(row.readCommand) + Hex(row.address) + "000000");
        }
    }
    return messages;
}

// The value as the camera sees it: most significant byte first in as many
// bytes as the range needs, then zero bytes (area 0x01 only, as here).
inline std::string WireValue(const ParamEntry& row, int value) {
    const int span = row.minimum | row.maximum;
    const int bytes = (span & 0xFF0000) ? 3 : (span & 0xFF00) ? 2 : 1;
    std::string text;
    for (int b = bytes - 1; b >= 0; --b)
        text += Hex((value >> (8 * b)) & 0xFF);
    while (text.size() < 6)
        text += "00";
    return text;
}

// Write requests of a write-all for the given values, in row order.
inline std::vector<std::string> WriteAll(const CParamTable& table, const std::vector<int>& values) {
    std::vector<std::string> messages;
    for (int i = 0; i < kParamCount; ++i) {
        const ParamEntry& row = table.Entry(i);
        if (row.flags & kParamWriteAll) {
            messages.push_back("01FF" + Hex(row.writeCommand) + Hex(row.address) +
                               WireValue(row, values[static_cast<std::size_t>(i)]));
        }
    }
    return messages;
}

} // namespace traffic
