#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CCameraUnit;
class CParamTable;

// A parameter whose camera value is not the one expected.
struct ValueDifference {
    int index = 0;
    std::int32_t expected = 0;
    std::int32_t held = 0; // what the camera holds
};

// Of the `written` rows (in the order they were written), those whose values
// can be read back, one per register: rows that share a register are
// compared by the row written last, whose value the register keeps.
std::vector<int> RowsToCompare(const CParamTable& table, const std::vector<int>& written);

// The rows a settings file sets on a camera but that cannot be read back to
// check: rows a full write sends that cannot be read, and rows written on
// their own (the password). Identity rows are neither.
std::vector<int> RowsNotReadBack(const CParamTable& table);

// The rows a full write sends, in index order.
std::vector<int> FullWriteRows(const CParamTable& table);

// Reads each of `rows` from the camera and compares it with
// `expected(index)`; the differences are added to `differences` in order.
// Negative (not shown) when a read fails; the camera unit then holds the
// values read so far.
int CompareWithCamera(CCameraUnit& camera, const std::vector<int>& rows,
                      const std::function<std::int32_t(int)>& expected,
                      std::vector<ValueDifference>& differences);
