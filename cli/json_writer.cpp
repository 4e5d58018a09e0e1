/*
 * Builds JSON text by hand. JsonQuoted escapes a string, with Utf8SequenceLength deciding which
 * multi-byte runs pass through, and JsonWriter appends tokens to one string. Every call that
 * starts a value goes through BeforeValue. It places commas from a stack holding one flag per open
 * container, and from a flag set by Key so that a member's value gets no comma of its own.
 */
#include "json_writer.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence that starts at `at`, or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    // Leads C0, C1 and F5 to FF are refused outright, since they can only begin overlong or
    // out-of-range sequences; 80 to BF are continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Example: E0 80 80 decodes to 0, below the minimum 0x800, so this overlong form yields 0; ED
    // A0 80 decodes to D800, a surrogate, and is refused too.
    return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

std::string JsonQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else if (c < 0x80) {
            quoted += static_cast<char>(c);
        } else if (const std::size_t length = Utf8SequenceLength(text, i); length > 0) {
            quoted.append(text.substr(i, length));
            i += length;
            continue;
        } else {
            // Only the lead byte is replaced; the bytes after it are examined again on their own.
            quoted += "\\ufffd";
        }
        ++i;
    }
    return quoted + "\"";
}

void JsonWriter::BeforeValue() {
    // The value right after a key belongs to that member, and the key has already counted the
    // member and placed any comma.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At the top level the stack is empty and no comma is written.
    if (!m_hasMembers.empty()) {
        if (m_hasMembers.back()) {
            m_text += ',';
        }
        m_hasMembers.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    m_text += '{';
    m_hasMembers.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    m_text += '}';
    m_hasMembers.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    m_text += '[';
    m_hasMembers.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    m_text += ']';
    m_hasMembers.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeValue();
    m_text += JsonQuoted(name);
    m_text += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    BeforeValue();
    m_text += JsonQuoted(text);
    return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value) {
    BeforeValue();
    m_text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Boolean(bool value) {
    BeforeValue();
    m_text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    m_text += "null";
    return *this;
}
