#pragma once

#include "panel_types.h"

#include <array>
#include <vector>

// The video timing of each camera model: counts per line horizontally, lines
// per frame vertically, and the divisor for the lines outside a partial-scan
// window.
struct TimingRow {
    int hSync, hBackPorch, hActive, hFrontPorch, hTotal;
    int vSync, vBackPorch, vActive, vFrontPorch, vTotal;
    int divisor;
};

// The model's row (model 0's for an index outside 0 to 6).
const TimingRow& CameraTimingRow(int model);

// Sync, back porch, active, front porch and total of one direction.
struct TimingFigures {
    std::array<int, 5> horizontal;
    std::array<int, 5> vertical;

    bool operator==(const TimingFigures&) const = default;
};

// The figures the panel shows: the model's row, with the vertical figures of
// the partial-scan window from `start` and `width` while partial scan is on.
// Totals come from the table, not from adding up the parts.
TimingFigures ComputeCameraTiming(int model, bool partialScanOn, int start, int width);

// The ten timing value texts, horizontal column first (sync, back porch,
// active, front porch, total), then the vertical column.
std::vector<ControlText> CameraTimingTexts(const TimingFigures& figures);
