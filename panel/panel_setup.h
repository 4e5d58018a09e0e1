#pragma once

#include "panel_types.h"

#include <string>
#include <vector>

// Facts of the panel's initial update that depend on the camera model alone.
// A model index outside 0 to 6 is taken as model 0, as the parameter table
// does.

// The model index the panel's per-model tables use for `model`.
int PanelModel(int model);

// Labels of the fixed shutter buttons 1006 to 1011 for the model, in button
// order; 1012 and 1013 keep their template labels for every model.
std::vector<ControlText> FixedShutterLabels(int model);

// Controls hidden at initial update, in the order they are hidden. With the
// template's own hidden "BACK UP" box and "EXEC" button they are all the
// panel's hidden controls; nothing shows them again.
const std::vector<int>& InitiallyHiddenControls();

// The main window's caption: one space and the model's display name.
std::string PanelCaption(int model);

// One more than the model's last active line: start + width of the partial
// scan window may not exceed it.
int PartialLimit(int model);

// Up-down control 1127 of the serial-number setter.
inline constexpr int kSerialSpinMinimum = 0;
inline constexpr int kSerialSpinMaximum = 9999999;

// The view's window timer; nothing on the panel depends on its ticks.
inline constexpr int kPanelTimerId = 1;
inline constexpr int kPanelTimerPeriodMs = 100;
