/*
 * Computes lists of (control id, enabled) pairs from the buttons' check state and the camera
 * model. UpdateControlStates picks rule sets by the id of the control that changed and appends
 * their pairs in order. The same control can appear more than once: with id 0, the variable-value
 * group is appended by the trigger rules and again by the shutter rule, with the same value both
 * times.
 */
#include "control_states.h"

#include "camera_model.h"
#include "panel_ids.h"
#include "panel_setup.h"

#include <initializer_list>

namespace {

using namespace PanelId;

// One pair per id, in the order listed.
void EnableAll(std::initializer_list<int> ids, bool enabled, ControlEnables& out) {
    for (int id : ids) {
        out.push_back({id, enabled});
    }
}

void EnableShutterSpeeds(bool enabled, ControlEnables& out) {
    // Relies on the shutter-speed buttons having consecutive ids from kShutterOff to
    // kShutterVariable.
    for (int id = kShutterOff; id <= kShutterVariable; ++id) {
        out.push_back({id, enabled});
    }
    out.push_back({kShutterBox, enabled});
}

// Both bounds inclusive.
bool IsIn(int id, int first, int last) {
    return id >= first && id <= last;
}

// HD reset follows the trigger mode only on models 0 to 2; the later models
// keep whatever state it last had.
void EnableHdResetByModel(int model, ControlEnables& out) {
    // Only ever enables. On the other models, nothing about HD reset is appended here.
    if (PanelModel(model) <= 2) {
        EnableHdReset(true, out);
    }
}

void ApplyTriggerRules(int model, const PanelSelection& selection, ControlEnables& out) {
    const int mode = selection.triggerButton;
    // Shutter speeds are enabled for OFF, fixed shutter and VD RESET, and disabled for every other
    // mode.
    EnableShutterSpeeds(
        mode == kTriggerOff || mode == kTriggerFixedShutter || mode == kTriggerVdReset, out);
    if (mode == kTriggerOff) {
        out.push_back({kPolarityBox, false});
        EnableTrigA(false, out);
        EnableTrigB(false, out);
        EnableHdReset(false, out);
    } else if (mode == kTriggerResetControl) {
        out.push_back({kPolarityBox, true});
        EnableTrigA(true, out);
        EnableTrigB(true, out);
        EnableHdResetByModel(model, out);
    } else if (mode == kTriggerVdReset) {
        out.push_back({kPolarityBox, true});
        EnableTrigA(true, out);
        EnableTrigB(false, out);
        EnableHdReset(false, out);
    } else {
        out.push_back({kPolarityBox, true});
        EnableTrigA(true, out);
        EnableTrigB(false, out);
        EnableHdResetByModel(model, out);
    }
    EnableVariableValue(selection.variableShutter, out);
}

} // namespace

PanelSelection SelectionFromCheckState(const std::function<bool(int id)>& isChecked) {
    PanelSelection selection;
    // The first checked button in the range wins; with none checked, triggerButton stays 0.
    for (int id = kTriggerOff; id <= kTriggerVdReset; ++id) {
        if (isChecked(id)) {
            selection.triggerButton = id;
            break;
        }
    }
    selection.variableShutter = isChecked(kShutterVariable);
    selection.partialScanOn = isChecked(kPartialOn);
    return selection;
}

void EnableTrigA(bool enabled, ControlEnables& out) {
    EnableAll({kTrigABox, kTrigAPosi, kTrigANega}, enabled, out);
}

void EnableTrigB(bool enabled, ControlEnables& out) {
    EnableAll({kTrigBBox, kTrigBPosi, kTrigBNega}, enabled, out);
}

void EnableHdReset(bool enabled, ControlEnables& out) {
    EnableAll({kHdResetBox, kHdNonReset, kHdReset}, enabled, out);
}

void EnableVariableValue(bool enabled, ControlEnables& out) {
    EnableAll({kVariableSlider, kVariableText, kVariableLabel}, enabled, out);
}

void EnablePartialScan(bool enabled, ControlEnables& out) {
    EnableAll({kStartSlider, kStartText, kStartLabel, kWidthSlider, kWidthText, kWidthLabel},
              enabled, out);
}

void EnableAccel(bool enabled, ControlEnables& out) {
    EnableAll({kAccelOff, kAccelOn, kAccelBox}, enabled, out);
}

// With id 0, all three rule sets apply in the order trigger, shutter, partial scan.
ControlEnables UpdateControlStates(int id, int model, const PanelSelection& selection) {
    ControlEnables out;
    const bool all = id == 0;
    if (all || IsIn(id, kTriggerOff, kTriggerVdReset)) {
        ApplyTriggerRules(model, selection, out);
    }
    if (all || IsIn(id, kShutterOff, kShutterVariable)) {
        EnableVariableValue(selection.variableShutter, out);
    }
    if (all || IsIn(id, kPartialOff, kPartialOn)) {
        EnablePartialScan(selection.partialScanOn, out);
    }
    return out;
}

ControlEnables ModelControlStates(int model) {
    ControlEnables out;
    // Depends on the model only, never on the selection.
    out.push_back({kTriggerResetControl, HasResetControl(model)});
    EnableAccel(HasAcceleratedReadout(model), out);
    return out;
}
