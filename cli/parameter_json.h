#pragma once

#include "json_output.h"

#include <cstdint>

class CParamTable;
struct OutOfRangeValue;

// One parameter as a JSON object: its index, name and value as read-all
// prints them, and where the panel shows the value beside a slider, the
// panel's text with its unit (dB, a shutter time, a count):
//   {"index":10,"name":"GAIN","value":462,"text":"18.48 dB"}
// A value that a load would refuse carries the range it lies outside:
//   "outOfRange":{"minimum":0,"maximum":1023}
Json ParameterJson(const CParamTable& table, int model, int index, std::int32_t value,
                   const OutOfRangeValue* problem = nullptr);
