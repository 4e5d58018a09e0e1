/*
 * Builds, once, the table of the panel's radio groups and answers the lookups that a click and a
 * refresh need: from a button to its group and value, and from a stored value back to a button.
 * The groups live in one static vector that is not changed after it is built, so the group
 * pointers that FindRadioGroup hands out stay valid.
 */
#include "radio_bindings.h"

#include "panel_ids.h"

#include <algorithm>

namespace {

using namespace PanelId;

// The shutter's last button stands for the variable exposure time and writes
// 255, not its position 9.
constexpr int kShutterVariableValue = 255;

RadioGroup TwoButtons(int parameter, int first, int second, bool enablingStep = false,
                      bool refreshesTiming = false) {
    // The first button writes 0 and the second writes 1.
    return {parameter, {first, second}, {0, 1}, enablingStep, refreshesTiming};
}

} // namespace

const std::vector<RadioGroup>& PanelRadioGroups() {
    static const std::vector<RadioGroup> groups = [] {
        std::vector<RadioGroup> all;
        all.push_back({Param::TriggerMode,
                       {kTriggerOff, kTriggerFixedShutter, kTrigger1Trigger, kTriggerResetControl,
                        kTriggerVdReset},
                       {0, 1, 2, 3, 4},
                       true,
                       false});
        all.push_back(TwoButtons(Param::TriggerPolarityA, kTrigAPosi, kTrigANega));
        all.push_back(TwoButtons(Param::TriggerPolarityB, kTrigBPosi, kTrigBNega));
        all.push_back(TwoButtons(Param::HdReset, kHdNonReset, kHdReset));
        // Enabling step on, timing refresh off; the ten buttons are added below.
        RadioGroup shutter{Param::ShutterSpeed, {}, {}, true, false};
        // Buttons 1005 to 1014 in id order. Each writes its position, so 1006 writes 1 and 1013
        // writes 8; the exception is 1014, which writes 255.
        for (int i = 0; i < 10; ++i) {
            shutter.buttons.push_back(kShutterOff + i);
            shutter.values.push_back(kShutterOff + i == kShutterVariable ? kShutterVariableValue
                                                                         : i);
        }
        all.push_back(shutter);
        // The only group that also refreshes the timing display.
        all.push_back(TwoButtons(Param::PartialScan, kPartialOff, kPartialOn, true, true));
        all.push_back(TwoButtons(Param::DataBit, kDataBit8, kDataBit10));
        all.push_back(TwoButtons(Param::Accelerated, kAccelOff, kAccelOn));
        all.push_back(TwoButtons(Param::VdFval, kVd, kFval));
        all.push_back(TwoButtons(Param::HdLval, kHd, kLval));
        return all;
    }();
    return groups;
}

const RadioGroup* FindRadioGroup(int buttonId) {
    // The first group listing the button wins. No button appears in two of the groups built here.
    for (const RadioGroup& group : PanelRadioGroups()) {
        if (std::find(group.buttons.begin(), group.buttons.end(), buttonId) !=
            group.buttons.end()) {
            return &group;
        }
    }
    return nullptr;
}

std::optional<int> ButtonValue(const RadioGroup& group, int buttonId) {
    const auto found = std::find(group.buttons.begin(), group.buttons.end(), buttonId);
    if (found == group.buttons.end()) {
        return std::nullopt;
    }
    // Buttons and values are parallel vectors, so the button's offset indexes its value.
    return group.values[static_cast<std::size_t>(found - group.buttons.begin())];
}

std::optional<int> ButtonForValue(const RadioGroup& group, std::int32_t value) {
    const auto byValue = std::find(group.values.begin(), group.values.end(), value);
    if (byValue != group.values.end()) {
        return group.buttons[static_cast<std::size_t>(byValue - group.values.begin())];
    }
    // Only for the shutter does this add anything. A stored 9 matches no value but is position 9,
    // "VARIABLE". Values 10 to 254 match neither lookup and yield none.
    if (value >= 0 && static_cast<std::size_t>(value) < group.buttons.size()) {
        return group.buttons[static_cast<std::size_t>(value)];
    }
    return std::nullopt;
}
