#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds one JSON document as text, with commas and escapes placed by the
// writer, so that every --json output of vrqctl is valid JSON whatever the
// names and values hold. Nesting is the caller's: every Begin has its End.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();

    // The member name of the next value inside an object.
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::string_view text);
    JsonWriter& Integer(std::int64_t value);
    JsonWriter& Boolean(bool value);
    JsonWriter& Null();

    // The document so far; complete once every Begin has had its End.
    const std::string& Text() const { return m_text; }

private:
    void BeforeValue();

    std::string m_text;
    // One entry for each open object or array: whether it holds a value yet.
    std::vector<bool> m_hasMembers;
    bool m_afterKey = false;
};

// `text` as a JSON string literal, quotes included. Bytes that are not valid
// UTF-8 become U+FFFD, so that a camera's odd identity bytes cannot make the
// document invalid.
std::string JsonQuoted(std::string_view text);
