/*
 * Holds one value per parameter row in stored form and moves values between that form and the
 * camera form through the table's conversions: GetValue applies ToCamera on request, and SetValue
 * applies ToInternal before storing.
 */
#include "param_values.h"

CParamValues::CParamValues() {
    ResetAllValues();
}

void CParamValues::ResetAllValues() {
    for (int i = 0; i < kParamCount; ++i) {
        ResetValue(i);
    }
}

std::int32_t CParamValues::ResetValue(int index) {
    return m_values[static_cast<std::size_t>(index)] = GetDefault(index, true);
}

std::int32_t CParamValues::GetValue(int index, bool converted) const {
    const std::int32_t value = m_values[static_cast<std::size_t>(index)];
    return converted ? ToCamera(index, value) : value;
}

int CParamValues::SetValue(int index, std::int32_t value, bool converted) {
    if (converted) {
        value = ToInternal(index, value);
    }
    std::int32_t& stored = m_values[static_cast<std::size_t>(index)];
    // Compared after conversion, so two camera values that convert to the same stored value report
    // no change.
    const int changed = stored != value ? 1 : 0;
    stored = value;
    return changed;
}
