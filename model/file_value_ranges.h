#pragma once

#include "param_table.h"

#include <cstdint>
#include <string>
#include <vector>

// A value of a settings file that a write of all parameters would send
// although it lies outside its row's range: no control of the panel can make
// it, and on the wire it would be cut to the register's bytes.
struct OutOfRangeValue {
    int index = 0;
    std::int32_t value = 0; // as it would be stored (after the to-internal conversion)
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

// The rows that write-all sends whose value in `fileValues` (one per
// parameter, as a settings file holds them) lies outside GetMinimum to
// GetMaximum, in index order.
std::vector<OutOfRangeValue> FindOutOfRangeValues(const CParamTable& table,
                                                  const std::vector<std::int32_t>& fileValues);

// "GAIN: 70000 is outside its range 0 to 1023", with "parameter N" for a row
// without a name.
std::string DescribeOutOfRange(const CParamTable& table, const OutOfRangeValue& problem);
