#pragma once

#include "param_table.h"

#include <array>
#include <cstdint>

// The current value of every parameter.
class CParamValues : public CParamTable {
public:
    CParamValues();

    // Sets the value to the row's converted default and returns it.
    std::int32_t ResetValue(int index);
    // Every value back to its row's default, index 0 first.
    void ResetAllValues();

    std::int32_t GetValue(int index, bool converted) const;

    // 1 when the stored value changed, else 0.
    int SetValue(int index, std::int32_t value, bool converted);

private:
    std::array<std::int32_t, kParamCount> m_values{};
};
