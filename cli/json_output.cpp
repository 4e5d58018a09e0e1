/*
 * Writes JSON values as compact text, then escapes the replacement character and DEL.
 */
#include "json_output.h"

#include <string_view>

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

} // namespace

std::string JsonText(const Json& value) {
    // The replace handler turns each invalid byte into U+FFFD, whose three UTF-8 bytes the loop
    // below rewrites as one escape.
    const std::string dumped = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string text;
    text.reserve(dumped.size());
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        // Outside strings a dump holds ASCII only, so both appear in strings alone.
        if (dumped.compare(i, kReplacementCharacter.size(), kReplacementCharacter) == 0) {
            text += "\\ufffd";
            // Skips the rest of the three bytes; the loop's own increment adds the last one.
            i += kReplacementCharacter.size() - 1;
        } else if (dumped[i] == '\x7f') {
            text += "\\u007f";
        } else {
            text += dumped[i];
        }
    }
    return text;
}
