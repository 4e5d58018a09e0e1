#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CParamTable;

// The panel's text for `parameter` at `value` (gain in dB, the shutter as a
// time, ...) without the blanks the panel centres it with; nothing for a
// parameter that the panel shows no text for. Reports of differences name
// values the way the operator sees them on the panel.
std::optional<std::string> ParameterValueText(const CParamTable& table, int model, int parameter,
                                              std::int32_t value);
