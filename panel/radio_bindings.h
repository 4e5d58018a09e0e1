#pragma once

#include "panel_types.h"
#include "param_table.h"

#include <cstdint>
#include <optional>
#include <vector>

// One radio-button group of the panel and the parameter it drives.
struct RadioGroup {
    int parameter;
    std::vector<int> buttons; // template order; the first carries the group mark
    std::vector<int> values;  // value written by each button, same order
    bool enablingStep;        // a click reapplies the enabling rules before writing
    bool refreshesTiming;     // a click refreshes the camera timing display afterwards
};

// Every radio group of the panel: trigger mode, TRIG-A, TRIG-B, HD reset,
// shutter speed, partial scan, data bit, 2xACCEL, VD/FVAL, HD/LVAL.
const std::vector<RadioGroup>& PanelRadioGroups();

// The group that holds `buttonId`, or nullptr.
const RadioGroup* FindRadioGroup(int buttonId);

// The value a click on `buttonId` writes; none when the button is not in the group.
std::optional<int> ButtonValue(const RadioGroup& group, int buttonId);

// The button that shows stored `value`: the button whose value it is, or else
// the button at that position in the group (so a stored shutter value of 9
// selects "VARIABLE" as well as 255 does); none when no button stands for it,
// and then every button of the group is cleared.
std::optional<int> ButtonForValue(const RadioGroup& group, std::int32_t value);

// The "EXEC" button of the back-up box writes this.
inline constexpr ParamWrite kBackupExecWrite{Param::BackUp, 1};
