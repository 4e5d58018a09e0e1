#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The camera's identity texts. Each identity parameter holds two characters,
// the first in the low byte. Texts are bytes of code page 932.

// The value of a parameter: for a fresh read, read it from the camera first
// (a failed read leaves the stored value, which is used all the same).
using ParamFetch = std::function<std::int32_t(int index)>;

// Vendor or model name from `count` parameters starting at `first`: fetches
// one parameter after the other until the text ends, at a zero low byte, at a
// value below 256 (its one character ends the text) or at a zero high byte.
std::string ReadNameText(int first, int count, const ParamFetch& fetch);

// The seven serial-number characters from parameters 43 to 46 (46 holds one).
// All four are fetched; a zero byte only ends that parameter's piece.
std::string ReadSerialText(const ParamFetch& fetch);

// "1.2.3.4" from the two version values; a zero byte ends the text there.
std::string VersionText(std::int32_t first, std::int32_t second);

struct IdentityTexts {
    std::string vendor;  // text 1130
    std::string model;   // text 1131, and the model name of the log
    std::string serial;  // text 1132
    std::string version; // text 1133
};

// The identity reader: vendor, model and serial fetched with `readAndGet`
// (which reads the camera), the version from the stored values (`getStored`).
IdentityTexts ReadIdentity(const ParamFetch& readAndGet, const ParamFetch& getStored);
