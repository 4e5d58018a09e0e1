#pragma once

#include "result.h"

#include <array>
#include <cstdint>
#include <string>

// What the camera's information area (memory 0x01, area 0x10) says about it.
// Each register holds two characters, the first in its low byte; the fields
// follow one another from address 0x00 and are padded with zero bytes.
struct CameraIdentity {
    static constexpr std::size_t kVendorLength = 16; // addresses 0x00 to 0x07
    static constexpr std::size_t kModelLength = 16;  // 0x08 to 0x0F
    static constexpr std::size_t kSerialLength = 8;  // 0x10 to 0x13
    static constexpr std::size_t kVersionLength = 4; // 0x14 and 0x15
    static constexpr int kMemory = 0x01;
    static constexpr int kArea = 0x10;
    static constexpr int kRegisterCount = 22;

    std::string vendor;
    std::string model;
    std::string serial;
    std::string version;

    bool operator==(const CameraIdentity&) const = default;
};

// The identity a freshly made camera of `model` carries.
CameraIdentity DefaultIdentity(int model);

// Succeeds when every field fits its length, else names the field.
Result<void> CheckIdentity(const CameraIdentity& identity);

// Empty when `serial` can be a camera's serial number (1 to kSerialLength
// printable ASCII characters), else why not.
std::string SerialNumberProblem(const std::string& serial);

// The identity as the register values of addresses 0x00 to 0x15: two
// characters each, first character in the low byte. Fields must fit.
std::array<std::uint16_t, CameraIdentity::kRegisterCount>
IdentityRegisters(const CameraIdentity& identity);

// The reverse: each field ends at its first zero byte.
CameraIdentity
IdentityFromRegisters(const std::array<std::uint16_t, CameraIdentity::kRegisterCount>& registers);
