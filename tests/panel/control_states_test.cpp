/*
 * Checks which panel controls UpdateControlStates and ModelControlStates enable. Each returns a
 * list of control ids with an enabled flag, which the Panel here applies in order over a panel
 * that starts with everything enabled. The first argument of UpdateControlStates is the control
 * that changed, and it selects which rule sets run. The model and the PanelSelection of checked
 * buttons decide the results. Some rules leave a group untouched for some models, so an earlier
 * state stays in place.
 */
#include "camera_model.h"
#include "control_states.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

enum State { Off, On, Kept };

// The enabled state of the panel's controls, all enabled as the template
// leaves them, with rule results applied in order.
class Panel {
public:
    // A later change to the same id overrides an earlier one, just as the real controls would end
    // up.
    void Apply(const ControlEnables& changes) {
        for (const ControlEnable& change : changes) {
            m_disabled[change.id] = !change.enabled;
        }
    }
    // An id never named by any change stays enabled, as the template leaves it.
    bool Enabled(int id) const {
        const auto found = m_disabled.find(id);
        return found == m_disabled.end() || !found->second;
    }

private:
    std::map<int, bool> m_disabled;
};

// Without the flags, the selection has variable shutter and partial scan both off.
PanelSelection Mode(int triggerButton, bool variable = false, bool partial = false) {
    return {triggerButton, variable, partial};
}

// Tells an explicit enable apart from an id left out of the list, which Panel::Enabled cannot do.
bool Touches(const ControlEnables& changes, int id) {
    for (const ControlEnable& change : changes) {
        if (change.id == id)
            return true;
    }
    return false;
}

const std::vector<int> kShutterSpeeds = {1005, 1006, 1007, 1008, 1009, 1010,
                                         1011, 1012, 1013, 1014, 1108};
const std::vector<int> kTrigA = {1121, 1115, 1116};
const std::vector<int> kTrigB = {1122, 1119, 1120};
const std::vector<int> kHdReset = {1110, 1097, 1098};
const std::vector<int> kVariable = {1046, 1047, 1107};
const std::vector<int> kPartial = {1112, 1030, 1117, 1113, 1031, 1118};
const std::vector<int> kAccel = {1157, 1158, 1159};

void ExpectGroup(const Panel& panel, const std::vector<int>& ids, bool enabled) {
    for (int id : ids) {
        EXPECT_EQ(panel.Enabled(id), enabled) << "control " << id;
    }
}

TEST(ControlStates, TriggerRulesForEveryModeAndModel) {
    struct Case {
        // Mode 0 gives the same row as 1068.
        int mode; // 0: no mode button selected
        bool shutter, polarity, trigA, trigB;
        State hdEarly; // models 0 to 2
        State hdLater; // models 3 to 6
    };
    const Case cases[] = {
        {1066, true, false, false, false, Off, Off}, {1067, true, true, true, false, On, Kept},
        {1068, false, true, true, false, On, Kept},  {1069, false, true, true, true, On, Kept},
        {1070, true, true, true, false, Off, Off},   {0, false, true, true, false, On, Kept},
    };
    // The id that changed is 0, so every rule runs for every model.
    for (int model = 0; model < kModelCount; ++model) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "model " << model << " mode " << c.mode);
            const ControlEnables changes = UpdateControlStates(0, model, Mode(c.mode));
            Panel panel;
            panel.Apply(changes);
            ExpectGroup(panel, kShutterSpeeds, c.shutter);
            EXPECT_EQ(panel.Enabled(1109), c.polarity);
            ExpectGroup(panel, kTrigA, c.trigA);
            ExpectGroup(panel, kTrigB, c.trigB);
            const State hd = model <= 2 ? c.hdEarly : c.hdLater;
            for (int id : kHdReset) {
                // Kept means the rule must leave the group out completely, not set it to the value
                // it already has.
                if (hd == Kept) {
                    EXPECT_FALSE(Touches(changes, id)) << id;
                } else {
                    EXPECT_EQ(panel.Enabled(id), hd == On) << id;
                }
            }
            // Never part of the rules.
            EXPECT_FALSE(Touches(changes, 1069));
            for (int id : kAccel) {
                EXPECT_FALSE(Touches(changes, id)) << id;
            }
        }
    }
}

// Model 4 leaves the HD reset group alone under mode 1067. After 1066 has disabled it, switching
// back to 1067 does not enable it again.
TEST(ControlStates, ModelFourKeepsHdResetDisabledOnceOffDisabledIt) {
    Panel panel;
    panel.Apply(ModelControlStates(4));
    panel.Apply(UpdateControlStates(0, 4, Mode(1067)));
    ExpectGroup(panel, kHdReset, true);
    panel.Apply(UpdateControlStates(1066, 4, Mode(1066)));
    ExpectGroup(panel, kHdReset, false);
    panel.Apply(UpdateControlStates(1067, 4, Mode(1067)));
    ExpectGroup(panel, kHdReset, false);
}

// On model 0, mode 1067 always sets the group, so it comes back after 1066.
TEST(ControlStates, ModelZeroOffThenFixedShutterEnablesHdResetAgain) {
    Panel panel;
    panel.Apply(UpdateControlStates(1066, 0, Mode(1066)));
    ExpectGroup(panel, kHdReset, false);
    panel.Apply(UpdateControlStates(1067, 0, Mode(1067)));
    ExpectGroup(panel, kHdReset, true);
}

TEST(ControlStates, VariableValueFollowsTheVariableButtonInEveryMode) {
    for (int mode : {1066, 1067, 1068, 1069, 1070, 0}) {
        for (bool variable : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " variable " << variable);
            Panel panel;
            panel.Apply(UpdateControlStates(0, 1, Mode(mode, variable)));
            ExpectGroup(panel, kVariable, variable);
        }
    }
}

// With 1068 and variable shutter both selected, the shutter speed group is disabled while the
// variable group stays enabled.
TEST(ControlStates, OneTriggerWithVariableGreysSpeedsButNotTheSlider) {
    Panel panel;
    panel.Apply(UpdateControlStates(1068, 0, Mode(1068, true)));
    ExpectGroup(panel, kShutterSpeeds, false);
    ExpectGroup(panel, kVariable, true);
}

TEST(ControlStates, PartialScanWindowFollowsOn) {
    Panel panel;
    panel.Apply(UpdateControlStates(1015, 0, Mode(1066, false, false)));
    ExpectGroup(panel, kPartial, false);
    panel.Apply(UpdateControlStates(1016, 0, Mode(1066, false, true)));
    ExpectGroup(panel, kPartial, true);
}

// 1005 and 1014 run only the variable rule, and 1015 and 1016 only the partial scan rule. 1066 and
// 1070 run the trigger rules without touching the partial scan group. Id 0 runs them all, and the
// ids in the last loop run none.
TEST(ControlStates, TheIdSelectsTheRuleSets) {
    const PanelSelection selection = Mode(1066, false, false);
    const auto ids = [&](int id) {
        std::set<int> touched;
        for (const ControlEnable& change : UpdateControlStates(id, 0, selection)) {
            touched.insert(change.id);
        }
        return touched;
    };
    const std::set<int> variable(kVariable.begin(), kVariable.end());
    const std::set<int> partial(kPartial.begin(), kPartial.end());
    EXPECT_EQ(ids(1005), variable);
    EXPECT_EQ(ids(1014), variable);
    EXPECT_EQ(ids(1015), partial);
    EXPECT_EQ(ids(1016), partial);
    for (int id : {1066, 1070}) {
        const std::set<int> trigger = ids(id);
        EXPECT_TRUE(trigger.count(1108) && trigger.count(1109) && trigger.count(1046)) << id;
        EXPECT_FALSE(trigger.count(1112)) << id;
    }
    std::set<int> all = ids(1066);
    all.insert(partial.begin(), partial.end());
    EXPECT_EQ(ids(0), all);
    for (int id : {1115, 1097, 1176, 1111, 1004, 1017, 1071}) {
        EXPECT_TRUE(ids(id).empty()) << id;
    }
}

TEST(ControlStates, ModelDependentControls) {
    for (int model = 0; model < kModelCount; ++model) {
        SCOPED_TRACE(model);
        Panel panel;
        panel.Apply(ModelControlStates(model));
        // 1069 is enabled only for models 1 to 3, and the kAccel group only from model 4 up.
        EXPECT_EQ(panel.Enabled(1069), model >= 1 && model <= 3);
        ExpectGroup(panel, kAccel, model >= 4);
    }
}

TEST(ControlStates, SelectionReadsTheCheckedButtons) {
    const std::set<int> checked = {1068, 1014, 1016};
    // SelectionFromCheckState asks the callback about each button. Checking 1068, 1014 and 1016
    // gives trigger 1068 with both flags set. With nothing checked, the trigger is 0 and both
    // flags are false.
    const PanelSelection selection =
        SelectionFromCheckState([&](int id) { return checked.count(id) != 0; });
    EXPECT_EQ(selection.triggerButton, 1068);
    EXPECT_TRUE(selection.variableShutter);
    EXPECT_TRUE(selection.partialScanOn);
    const PanelSelection none = SelectionFromCheckState([](int) { return false; });
    EXPECT_EQ(none.triggerButton, 0);
    EXPECT_FALSE(none.variableShutter);
    EXPECT_FALSE(none.partialScanOn);
}

} // namespace
