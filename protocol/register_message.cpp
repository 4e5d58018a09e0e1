// Register messages: a 4-byte header (memory selector, 0xFF, area command,
// address) and a 3-byte value, as 14 upper-case hexadecimal characters.
#include "ascii_text.h"
#include "error_codes.h"
#include "serial_link.h"

#include <cstdio>

// Only the area commands, whose low byte is 0x01 or 0x81, reorder their value bytes; the width
// comes from the range. If minimum or maximum reaches the third byte, the first and third bytes
// swap: 0x123456 becomes 0x563412. If it reaches only the second byte, two bytes swap: 0x1234
// becomes 0x3412. Each swap undoes itself, so ReadRegister reverses a reply with this same call.
int CSerialLink::OrderValueBytes(int command, int minimum, int maximum, int value) {
    const int area = command & 0xFF;
    if (area != 0x01 && area != 0x81) {
        return value;
    }
    const unsigned v = static_cast<unsigned>(value);
    if ((minimum | maximum) & 0xFF0000) {
        return static_cast<int>(((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu));
    }
    if ((minimum | maximum) & 0xFF00) {
        return static_cast<int>(((v & 0xFFu) << 8) | ((v >> 8) & 0xFFu));
    }
    return value;
}

char* CSerialLink::BuildRegisterMessage(char* text, int memory, int fixedByte, int command,
                                        int address, int minimum, int maximum, int value) {
    // Division toward zero, as the value bytes of a negative value require.
    const int ordered = OrderValueBytes(command, minimum, maximum, value);
    const int v0 = ordered & 0xFF;
    const int v1 = (ordered / 256) & 0xFF;
    const int v2 = (ordered / 65536) & 0xFF;
    std::snprintf(text, kRegisterMessageLength + 1, "%02X%02X%02X%02X%02X%02X%02X", memory & 0xFF,
                  fixedByte & 0xFF, command & 0xFF, address & 0xFF, v0, v1, v2);
    return text;
}

int CSerialLink::WriteRegister(int memory, int fixedByte, int command, int address, int minimum,
                               int maximum, int value) {
    // 28 characters hold the 14-character message and its terminator, and leave room for the reply
    // read back into the same buffer.
    char text[28];
    BuildRegisterMessage(text, memory, fixedByte, command, address, minimum, maximum, value);
    return Send(text);
}

int CSerialLink::ReadRegister(int memory, int fixedByte, int command, int address, int minimum,
                              int maximum, int& value) {
    // Every failure return below leaves the value at 0.
    value = 0;
    char text[28];
    BuildRegisterMessage(text, memory, fixedByte, command, address, minimum, maximum, 0);
    if (SendReceive(text, text) < 0) {
        return SetError(ErrSoftware);
    }
    // Only the first six reply characters are used: three value bytes, lowest first. For example,
    // "563412" gives 0x56 + 0x3400 + 0x120000 = 0x123456 before the area reordering.
    for (int i = 0; i < 6; ++i) {
        if (!IsHexDigit(text[i])) {
            return SetError(ErrBadChar);
        }
    }
    const int raw = HexToInt(text, 2) + 256 * HexToInt(text + 2, 2) + 65536 * HexToInt(text + 4, 2);
    value = OrderValueBytes(command, minimum, maximum, raw);
    return 0;
}
