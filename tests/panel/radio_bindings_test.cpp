/*
 * Checks the radio-button table. For each group it checks the camera parameter, the buttons in
 * order, the value each button writes, the reverse lookup from a stored value to a button, and two
 * flags. kGroups holds the expected groups, and a group is found through any of its buttons with
 * FindRadioGroup. ButtonValue and ButtonForValue give the two directions of the lookup.
 */
#include "radio_bindings.h"

#include <gtest/gtest.h>

namespace {

// values[i] is what buttons[i] writes. enablingStep and refreshesTiming are compared to the
// group's flags as they stand.
struct GroupCase {
    int parameter;
    std::vector<int> buttons;
    std::vector<int> values;
    bool enablingStep;
    bool refreshesTiming;
};

const std::vector<GroupCase> kGroups = {
    {2, {1066, 1067, 1068, 1069, 1070}, {0, 1, 2, 3, 4}, true, false},
    {3, {1115, 1116}, {0, 1}, false, false},
    {4, {1119, 1120}, {0, 1}, false, false},
    {5, {1097, 1098}, {0, 1}, false, false},
    {1,
     {1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 255},
     true,
     false},
    {24, {1015, 1016}, {0, 1}, true, true},
    {6, {1176, 1177}, {0, 1}, false, false},
    {17, {1157, 1158}, {0, 1}, false, false},
    {21, {1178, 1179}, {0, 1}, false, false},
    {22, {1180, 1181}, {0, 1}, false, false},
};

TEST(RadioBindings, EveryButtonWritesItsValueToItsGroupsParameter) {
    // Equal counts, together with every listed button finding its group, mean the table has no
    // group beyond those listed.
    ASSERT_EQ(PanelRadioGroups().size(), kGroups.size());
    for (const GroupCase& expected : kGroups) {
        for (std::size_t i = 0; i < expected.buttons.size(); ++i) {
            const int button = expected.buttons[i];
            SCOPED_TRACE(button);
            const RadioGroup* group = FindRadioGroup(button);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->parameter, expected.parameter);
            EXPECT_EQ(group->buttons, expected.buttons);
            EXPECT_EQ(ButtonValue(*group, button), expected.values[i]);
            EXPECT_EQ(ButtonForValue(*group, expected.values[i]), button);
            EXPECT_EQ(group->enablingStep, expected.enablingStep);
            EXPECT_EQ(group->refreshesTiming, expected.refreshesTiming);
        }
    }
}

TEST(RadioBindings, ControlsOutsideTheGroupsHaveNoBinding) {
    for (int id : {0, 1004, 1017, 1024, 1071, 1111, 1182}) {
        EXPECT_EQ(FindRadioGroup(id), nullptr) << id;
    }
    // Button 1119 belongs to another group, so asking this group for its value gives none.
    EXPECT_EQ(ButtonValue(*FindRadioGroup(1115), 1119), std::nullopt);
}

TEST(RadioBindings, VariableShutterWritesTwoHundredFiftyFiveNotNine) {
    const RadioGroup& shutter = *FindRadioGroup(1014);
    // The last shutter button writes 255 rather than its index 9, and both 255 and 9 select it
    // again.
    EXPECT_EQ(ButtonValue(shutter, 1014), 255);
    EXPECT_EQ(ButtonForValue(shutter, 255), 1014);
    // 9 is the button's position: the panel shows it as "VARIABLE" too.
    EXPECT_EQ(ButtonForValue(shutter, 9), 1014);
}

TEST(RadioBindings, StoredValuesWithoutAButtonSelectNone) {
    const RadioGroup& shutter = *FindRadioGroup(1005);
    // Stored values between 8 and 255, above 255 or negative have no button, so none is checked.
    for (int value : {10, 100, 254, 256, -1}) {
        EXPECT_EQ(ButtonForValue(shutter, value), std::nullopt) << value;
    }
    const RadioGroup& trigger = *FindRadioGroup(1066);
    for (int value : {-1, 5, 255}) {
        EXPECT_EQ(ButtonForValue(trigger, value), std::nullopt) << value;
    }
    const RadioGroup& polarity = *FindRadioGroup(1115);
    for (int value : {-1, 2}) {
        EXPECT_EQ(ButtonForValue(polarity, value), std::nullopt) << value;
    }
}

} // namespace
