#pragma once

#include "serial_link.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Frames as they travel on the line: STX, text, ETX and the checksum digits.
inline std::string Frame(const std::string& text) {
    std::string frame = std::string(1, static_cast<char>(Ctrl::STX)) + text +
                        std::string(1, static_cast<char>(Ctrl::ETX));
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X",
                  CSerialLink::Checksum(reinterpret_cast<const std::uint8_t*>(frame.data()),
                                        static_cast<int>(frame.size())));
    return frame + digits;
}

inline const std::string kAck(1, static_cast<char>(Ctrl::ACK));
inline const std::string kEnq(1, static_cast<char>(Ctrl::ENQ));
