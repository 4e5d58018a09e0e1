#pragma once

#include <cstdio>
#include <string>

// Frames as the camera and the PC put them on the wire, built independently
// of the code under test.
namespace frames {

inline const std::string kEnq = "\x05";
inline const std::string kAck = "\x06";
inline const std::string kNak = "\x15";

inline std::string ChecksumDigits(const std::string& bytes, bool upper = true) {
    unsigned sum = 0;
    for (unsigned char c : bytes)
        sum += c;
    char digits[3];
    std::snprintf(digits, sizeof digits, upper ? "%02X" : "%02x", ~sum & 0xFFu);
    return digits;
}

// STX text ETX checksum.
inline std::string Frame(const std::string& text, bool upperDigits = true) {
    const std::string body = "\x02" + text + "\x03";
    return body + ChecksumDigits(body, upperDigits);
}

// The camera's 10-byte reply carrying six data characters.
inline std::string Reply(const std::string& data, bool upperDigits = true) {
    return Frame(data, upperDigits);
}

// A reply whose checksum is off by one.
inline std::string CorruptReply(const std::string& data) {
    std::string reply = Reply(data);
    reply[9] = reply[9] == '0' ? '1' : '0';
    return reply;
}

} // namespace frames
