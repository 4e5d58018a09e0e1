#pragma once

#include "panel_types.h"

#include <functional>

// Which controls apply in which trigger mode and for which camera model.
// Enabling only greys controls: it never writes and never changes a selection.

// The check state the rules read: they follow the buttons, not the stored
// values, because they also run right after a click and before its write.
struct PanelSelection {
    int triggerButton = 0;        // the selected mode button 1066 to 1070, 0 when none
    bool variableShutter = false; // "VARIABLE" (1014) selected
    bool partialScanOn = false;   // partial scan "ON" (1016) selected
};

// The selection as the panel's buttons show it.
PanelSelection SelectionFromCheckState(const std::function<bool(int id)>& isChecked);

// The six enable operations: each switches every control of its group,
// appended to `out` in a fixed order.
void EnableTrigA(bool enabled, ControlEnables& out);
void EnableTrigB(bool enabled, ControlEnables& out);
void EnableHdReset(bool enabled, ControlEnables& out);
void EnableVariableValue(bool enabled, ControlEnables& out);
void EnablePartialScan(bool enabled, ControlEnables& out);
void EnableAccel(bool enabled, ControlEnables& out);

// The rule sets that `id` selects, in the order they apply: 0 all three, 1066
// to 1070 the trigger rules, 1005 to 1014 the shutter rule, 1015 and 1016 the
// partial-scan rule, anything else none. A control the rules leave unchanged
// is not in the list: for models 3 to 6 the trigger rules never enable HD
// reset, they only disable it in "OFF" and "VD RESET".
ControlEnables UpdateControlStates(int id, int model, const PanelSelection& selection);

// The model-dependent controls, set at initial update only: "RESET CONTROL"
// for models 1 to 3, the 2xACCEL group for models 4 to 6.
ControlEnables ModelControlStates(int model);
