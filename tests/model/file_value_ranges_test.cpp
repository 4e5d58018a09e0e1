/*
 * Checks FindOutOfRangeValues and DescribeOutOfRange against parameter tables built for each
 * model. Every test builds a CParamTable with BuildTable and fills a vector with each row's
 * default, so values[i] is the value for row i. It then changes single entries and expects exactly
 * one report for each changed row that carries kParamWriteAll, and none for rows without that
 * flag. The parameterised case runs every model from 0 to kModelCount - 1. The last test fixes the
 * wording and the order of the reports.
 */
#include "camera_model.h"
#include "file_value_ranges.h"
#include "param_table.h"

#include <gtest/gtest.h>

namespace {

CParamTable TableOf(int model) {
    CParamTable table;
    table.BuildTable(model);
    return table;
}

// One value per row, in row order, taken from GetDefault with the same false argument the range
// checks below use for GetMinimum and GetMaximum.
std::vector<std::int32_t> Defaults(const CParamTable& table) {
    std::vector<std::int32_t> values;
    for (int index = 0; index < kParamCount; ++index) {
        values.push_back(table.GetDefault(index, false));
    }
    return values;
}

class EveryModelsRanges : public testing::TestWithParam<int> {};

// Each end of every range a write of all parameters sends is taken; one step
// beyond either end is named, alone.
TEST_P(EveryModelsRanges, TheEndsAreInsideAndOneStepBeyondIsNamed) {
    const CParamTable table = TableOf(GetParam());
    const std::vector<std::int32_t> defaults = Defaults(table);
    // The untouched defaults must already pass; otherwise the count of exactly one problem
    // expected below would be wrong.
    EXPECT_TRUE(FindOutOfRangeValues(table, defaults).empty());
    int checked = 0;
    for (int index = 0; index < kParamCount; ++index) {
        if (!(table.Entry(index).flags & kParamWriteAll)) {
            continue;
        }
        // Counts the rows actually probed, so the floor checked after the loop can catch a table
        // in which few rows carry kParamWriteAll.
        ++checked;
        const std::int32_t minimum = table.GetMinimum(index, false);
        const std::int32_t maximum = table.GetMaximum(index, false);
        for (const std::int32_t inside : {minimum, maximum}) {
            std::vector<std::int32_t> values = defaults;
            values[static_cast<std::size_t>(index)] = inside;
            EXPECT_TRUE(FindOutOfRangeValues(table, values).empty()) << index << " " << inside;
        }
        // For a row ranging 0 to 255, the probes are -1 and 256, and each must come back as the
        // only problem, carrying the row index, the value and both bounds.
        for (const std::int32_t outside : {minimum - 1, maximum + 1}) {
            std::vector<std::int32_t> values = defaults;
            values[static_cast<std::size_t>(index)] = outside;
            const auto problems = FindOutOfRangeValues(table, values);
            ASSERT_EQ(problems.size(), 1u) << index << " " << outside;
            EXPECT_EQ(problems[0].index, index);
            EXPECT_EQ(problems[0].value, outside);
            EXPECT_EQ(problems[0].minimum, minimum);
            EXPECT_EQ(problems[0].maximum, maximum);
        }
    }
    // Model 0 has 26 rows with kParamWriteAll (see ParamTable.BaseRows), so every model must probe
    // at least that many.
    EXPECT_GE(checked, 26);
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModelsRanges, testing::Range(0, kModelCount),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Model" + std::to_string(info.param);
                         });

// Rows that a write of all parameters never sends (the identity, the
// password, the empty rows) may hold anything: they reach no register.
TEST(FileValueRanges, RowsNeverSentAreNotChecked) {
    const CParamTable table = TableOf(0);
    std::vector<std::int32_t> values = Defaults(table);
    values[Param::Password] = -1;
    values[Param::SerialNumber] = 999999;
    // Row 60 is all zero in the base table, flags included, so even a value its zero range cannot
    // hold goes unreported.
    values[60] = 1234;
    EXPECT_TRUE(FindOutOfRangeValues(table, values).empty());
}

TEST(FileValueRanges, TheDescriptionNamesParameterValueAndRange) {
    const CParamTable table = TableOf(0);
    std::vector<std::int32_t> values = Defaults(table);
    values[Param::Gain] = 70000;
    values[Param::TriggerMode] = 9;
    // Gain is set first, yet the two reports come back with TriggerMode first and Gain second.
    const auto problems = FindOutOfRangeValues(table, values);
    ASSERT_EQ(problems.size(), 2u);
    // The text reads "NAME: value is outside its range min to max"; for model 0 this gives "GAIN:
    // 70000 is outside its range 0 to 462".
    EXPECT_EQ(DescribeOutOfRange(table, problems[0]),
              "TRIGGER MODE: 9 is outside its range 0 to " +
                  std::to_string(table.GetMaximum(Param::TriggerMode, true)));
    EXPECT_EQ(DescribeOutOfRange(table, problems[1]),
              "GAIN: 70000 is outside its range 0 to " +
                  std::to_string(table.GetMaximum(Param::Gain, true)));
}

} // namespace
