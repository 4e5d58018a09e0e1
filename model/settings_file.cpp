/*
 * Reads and writes the binary settings file through a small bounds-checked cursor. Encode writes a
 * one-byte length, the magic text and each value as four little-endian bytes. Decode reverses this
 * but accepts the wider length forms and UTF-16 text through TextLength(). It checks each length
 * against the bytes left before taking or reserving anything, and it marks a wrong leading text
 * apart from a short file.
 */
#include "settings_file.h"

#include <optional>

namespace SettingsFile {

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Remaining() const { return m_size - m_at; }

    // Little-endian, least significant byte first. Example: bytes 0x34 0x12 with width 2 give
    // 0x1234.
    std::optional<std::uint32_t> Unsigned(std::size_t width) {
        // On too few bytes nothing is consumed and the cursor stays put.
        if (Remaining() < width) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= static_cast<std::uint32_t>(m_data[m_at + i]) << (8 * i);
        }
        m_at += width;
        return value;
    }

    // Returns a pointer into the caller's buffer, not a copy; nullptr when fewer than `count`
    // bytes are left.
    const std::uint8_t* Take(std::size_t count) {
        if (Remaining() < count) {
            return nullptr;
        }
        const std::uint8_t* at = m_data + m_at;
        m_at += count;
        return at;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The length of a length-prefixed text: one byte below 255, else a 16-bit
// length, 0xFFFF announcing a 32-bit one. 0xFFFE marks UTF-16 text, whose
// length in characters follows in the same scheme.
std::optional<std::uint32_t> TextLength(Reader& in, bool& wide) {
    wide = false;
    for (;;) {
        const auto byte = in.Unsigned(1);
        if (!byte) {
            return std::nullopt;
        }
        if (*byte < 0xFF) {
            return *byte;
        }
        const auto word = in.Unsigned(2);
        if (!word) {
            return std::nullopt;
        }
        // Only the first 0xFFFE marks wide text. A second one falls through and is read as a
        // length of 0xFFFE. Example: FF FE FF 17 gives wide text of 0x17 characters.
        if (*word == 0xFFFE && !wide) {
            wide = true;
            continue;
        }
        if (*word < 0xFFFF) {
            return *word;
        }
        return in.Unsigned(4);
    }
}

Failure<DecodeError> Unreadable(std::string problem) {
    return Failure(DecodeError{false, std::move(problem)});
}

} // namespace

std::vector<std::uint8_t> Encode(const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kFileSize);
    // sizeof counts the terminating '\0', which the file does not hold.
    const std::size_t magicLength = sizeof kMagic - 1;
    bytes.push_back(static_cast<std::uint8_t>(magicLength));
    bytes.insert(bytes.end(), kMagic, kMagic + magicLength);
    for (std::int32_t value : values) {
        const auto u = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        }
    }
    return bytes;
}

Result<std::vector<std::int32_t>, DecodeError> Decode(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return Unreadable("The file is empty.");
    }
    Reader in(data, size);
    bool wide = false;
    const auto length = TextLength(in, wide);
    if (!length) {
        return Unreadable("The file ends inside its leading text's length.");
    }
    // Computed in size_t, so a 32-bit count times 2 cannot wrap before the comparison.
    const std::size_t byteLength = static_cast<std::size_t>(*length) * (wide ? 2 : 1);
    // After this check Take() cannot fail, so `raw` is non-null, and the reserve below is bounded
    // by the file's own size.
    if (byteLength > in.Remaining()) {
        return Unreadable("The file's leading text claims " + std::to_string(*length) +
                          " characters but the file is shorter.");
    }
    const std::uint8_t* raw = in.Take(byteLength);
    std::string text;
    text.reserve(*length);
    for (std::size_t i = 0; i < *length; ++i) {
        // A wide character above 0xFF becomes '?', so such text can never equal the magic.
        const unsigned c = wide ? raw[2 * i] | (raw[2 * i + 1] << 8) : raw[i];
        text.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    }
    // The only failure marked as another file type. Every other failure is a short file.
    if (text != kMagic) {
        return Failure(
            DecodeError{true, "The file does not begin with \"" + std::string(kMagic) + "\"."});
    }
    std::vector<std::int32_t> values;
    values.reserve(kParamCount);
    // Exactly kParamCount values are read, and any bytes after them are ignored.
    for (int index = 0; index < kParamCount; ++index) {
        const auto value = in.Unsigned(4);
        if (!value) {
            return Unreadable("The file ends after " + std::to_string(index) + " of " +
                              std::to_string(kParamCount) + " values.");
        }
        values.push_back(static_cast<std::int32_t>(*value));
    }
    return values;
}

} // namespace SettingsFile
