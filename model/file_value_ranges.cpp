/*
 * Checks a settings file's values against the parameter table before a write of all parameters,
 * and words each violation for the user.
 */
#include "file_value_ranges.h"

std::vector<OutOfRangeValue> FindOutOfRangeValues(const CParamTable& table,
                                                  const std::vector<std::int32_t>& fileValues) {
    std::vector<OutOfRangeValue> problems;
    // The loop stops at the shorter of the table and the file, so a short file checks only its
    // leading rows and any extra values are ignored.
    for (int index = 0; index < kParamCount && index < static_cast<int>(fileValues.size());
         ++index) {
        if (!(table.Entry(index).flags & kParamWriteAll)) {
            continue;
        }
        // The file value and both limits are converted to the stored form, so the comparison uses
        // the same units on both sides.
        const std::int32_t value =
            table.ToInternal(index, fileValues[static_cast<std::size_t>(index)]);
        const std::int32_t minimum = table.GetMinimum(index, true);
        const std::int32_t maximum = table.GetMaximum(index, true);
        if (value < minimum || value > maximum) {
            problems.push_back({index, value, minimum, maximum});
        }
    }
    return problems;
}

std::string DescribeOutOfRange(const CParamTable& table, const OutOfRangeValue& problem) {
    std::string name;
    table.GetName(problem.index, name);
    if (name.empty()) {
        name = "parameter " + std::to_string(problem.index);
    }
    return name + ": " + std::to_string(problem.value) + " is outside its range " +
           std::to_string(problem.minimum) + " to " + std::to_string(problem.maximum);
}
