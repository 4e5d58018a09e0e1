#pragma once

#include <nlohmann/json.hpp>

#include <string>

// vrqctl's JSON values: members keep the order they were added in, so that
// every document reads as the plain output does.
using Json = nlohmann::ordered_json;

// `value` as compact JSON text, without a newline. Bytes of a text that are
// not valid UTF-8 become U+FFFD, so that a camera's odd identity bytes cannot
// make the document invalid; a replaced byte and DEL are written as escapes,
// so that the text stays readable on a terminal.
std::string JsonText(const Json& value);
