/*
 * Converts a camera identity to and from the information-area registers and validates it. The
 * field table fixes the order and width of each field, so packing and unpacking walk the same
 * offsets.
 */
#include "camera_identity.h"

#include "camera_model.h"

namespace {

// A member pointer into CameraIdentity, the field's fixed width, and its name for messages.
struct Field {
    std::string CameraIdentity::*text;
    std::size_t length;
    const char* name;
};

constexpr Field kFields[] = {
    {&CameraIdentity::vendor, CameraIdentity::kVendorLength, "vendor name"},
    {&CameraIdentity::model, CameraIdentity::kModelLength, "model name"},
    {&CameraIdentity::serial, CameraIdentity::kSerialLength, "serial number"},
    {&CameraIdentity::version, CameraIdentity::kVersionLength, "version"},
};

} // namespace

CameraIdentity DefaultIdentity(int model) {
    return CameraIdentity{"Norvane Ltd.", ModelDisplayName(model), "1234567", "1000"};
}

Result<void> CheckIdentity(const CameraIdentity& identity) {
    for (const Field& field : kFields) {
        const std::string& text = identity.*field.text;
        if (text.size() > field.length) {
            return Failure(std::string("the ") + field.name + " \"" + text + "\" is longer than " +
                           std::to_string(field.length) + " characters");
        }
    }
    return {};
}

std::string SerialNumberProblem(const std::string& serial) {
    // Unlike CheckIdentity, this also requires a non-empty, printable serial: "12345678" passes,
    // while a nine-character serial or one holding a tab fails.
    if (serial.empty() || serial.size() > CameraIdentity::kSerialLength) {
        return "the serial number must be 1 to " + std::to_string(CameraIdentity::kSerialLength) +
               " characters long, not \"" + serial + "\"";
    }
    for (char c : serial) {
        if (c < 0x20 || c > 0x7E) {
            return "the serial number may hold printable ASCII characters only";
        }
    }
    return {};
}

std::array<std::uint16_t, CameraIdentity::kRegisterCount>
IdentityRegisters(const CameraIdentity& identity) {
    std::array<std::uint8_t, CameraIdentity::kRegisterCount * 2> characters{};
    std::size_t offset = 0;
    for (const Field& field : kFields) {
        const std::string& text = identity.*field.text;
        // Characters past the width are dropped, and a shorter field leaves zero padding from the
        // zero-initialised array.
        for (std::size_t i = 0; i < field.length && i < text.size(); ++i) {
            characters[offset + i] = static_cast<std::uint8_t>(text[i]);
        }
        offset += field.length;
    }
    std::array<std::uint16_t, CameraIdentity::kRegisterCount> registers{};
    for (std::size_t i = 0; i < registers.size(); ++i) {
        // Bytes pair low-first: version "1000" sits at byte offsets 40 to 43, so register 0x14 is
        // 0x31 | 0x30 << 8 = 0x3031.
        registers[i] = static_cast<std::uint16_t>(characters[2 * i] | characters[2 * i + 1] << 8);
    }
    return registers;
}

CameraIdentity
IdentityFromRegisters(const std::array<std::uint16_t, CameraIdentity::kRegisterCount>& registers) {
    CameraIdentity identity;
    std::size_t offset = 0;
    for (const Field& field : kFields) {
        std::string& text = identity.*field.text;
        for (std::size_t i = 0; i < field.length; ++i) {
            const std::uint16_t value = registers[(offset + i) / 2];
            // An even offset is a register's low byte and an odd one its high byte. A zero byte
            // ends the field, and a full-width field stops at its width.
            const char c = static_cast<char>((offset + i) % 2 == 0 ? value & 0xFF : value >> 8);
            if (c == '\0') {
                break;
            }
            text += c;
        }
        offset += field.length;
    }
    return identity;
}
