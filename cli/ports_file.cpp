#include "ports_file.h"

#include "file_io.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence that starts with `lead`, 0 for a byte
// that starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// UTF-8 without control characters other than tab and carriage return (of a
// file written on Windows). Overlong forms and surrogates are not told apart
// from text: a device name holding one simply names no device.
bool IsText(const std::string& line) {
    for (std::size_t at = 0; at < line.size();) {
        const auto lead = static_cast<unsigned char>(line[at]);
        if ((lead < 0x20 && lead != '\t' && lead != '\r') || lead == 0x7F) {
            return false;
        }
        const std::size_t length = SequenceLength(lead);
        if (length == 0 || at + length > line.size()) {
            return false;
        }
        for (std::size_t next = at + 1; next < at + length; ++next) {
            if ((static_cast<unsigned char>(line[next]) & 0xC0) != 0x80) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

} // namespace

std::string ReadPortsFile(const std::string& path, std::vector<std::string>& devices) {
    const Result<std::vector<std::uint8_t>> read = FileIo::ReadFile(path, kMaxPortsFileSize + 1);
    if (!read) {
        return "cannot read the ports file " + read.error();
    }
    const std::vector<std::uint8_t>& bytes = *read;
    if (bytes.size() > kMaxPortsFileSize) {
        return "the ports file '" + path + "' is larger than " +
               std::to_string(kMaxPortsFileSize / 1024) + " KiB";
    }
    const std::string text(bytes.begin(), bytes.end());
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!IsText(line)) {
            return "the ports file '" + path + "', line " + std::to_string(lineNumber) +
                   ", is not text (a device a line, in ASCII or UTF-8)";
        }
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const std::size_t last = line.find_last_not_of(" \t\r");
        devices.push_back(line.substr(first, last - first + 1));
    }
    return {};
}
