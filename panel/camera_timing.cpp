/*
 * Holds one timing row per camera model and derives the figures the panel shows from it.
 * ComputeCameraTiming copies the model's row and, while partial scan is on, replaces the vertical
 * figures with those of the scan window. CameraTimingTexts then turns the ten figures into control
 * texts in a fixed order of ids.
 */
#include "camera_timing.h"

#include "camera_model.h"
#include "panel_ids.h"
#include "panel_setup.h"
#include "slider_logic.h"

namespace {

// Each row lists its fields in TimingRow order: horizontal sync to total, vertical sync to total,
// then the divisor. Rows must stay in model order with kModelCount entries.
constexpr std::array<TimingRow, kModelCount> kTimingTable = {{
    {100, 161, 1628, 31, 1920, 3, 9, 1236, 4, 1252, 13},
    {94, 134, 1024, 18, 1270, 9, 7, 768, 8, 792, 10},
    {60, 49, 659, 12, 780, 9, 5, 494, 17, 525, 10},
    {60, 57, 659, 4, 780, 3, 11, 494, 3, 511, 7},
    {100, 158, 1628, 32, 1920, 3, 9, 1236, 4, 1252, 8},
    {60, 57, 659, 4, 780, 3, 11, 494, 17, 525, 5},
    {60, 57, 659, 4, 780, 3, 11, 494, 17, 525, 5},
}};

} // namespace

const TimingRow& CameraTimingRow(int model) {
    // The index comes from PanelModel, not from `model` directly.
    return kTimingTable[static_cast<std::size_t>(PanelModel(model))];
}

TimingFigures ComputeCameraTiming(int model, bool partialScanOn, int start, int width) {
    const TimingRow& row = CameraTimingRow(model);
    TimingFigures figures{{row.hSync, row.hBackPorch, row.hActive, row.hFrontPorch, row.hTotal},
                          {row.vSync, row.vBackPorch, row.vActive, row.vFrontPorch, row.vTotal}};
    if (partialScanOn) {
        // Worked with the first row (vSync 3, vBackPorch 9, vTotal 1252, divisor 13) and start
        // 130: the back porch is 9 + 130/13 = 19.
        const int backPorch = row.vBackPorch + start / row.divisor;
        // With width 100: (1252 - 9 - 3 - 100 - 1)/13 = 87 by truncating division, plus 115 gives
        // a total of 202. The front porch is then 202 - 19 - 3 - 100 = 80.
        const int total = (row.vTotal - row.vBackPorch - row.vSync - width - 1) / row.divisor +
                          row.vBackPorch + row.vSync + width + 3;
        figures.vertical = {row.vSync, backPorch, width, total - backPorch - row.vSync - width,
                            total};
    }
    return figures;
}

std::vector<ControlText> CameraTimingTexts(const TimingFigures& figures) {
    using namespace PanelId;
    constexpr std::array<int, 5> kHorizontal = {kHSync, kHBackPorch, kHActive, kHFrontPorch,
                                                kHTotal};
    constexpr std::array<int, 5> kVertical = {kVSync, kVBackPorch, kVActive, kVFrontPorch, kVTotal};
    std::vector<ControlText> texts;
    // The id arrays run in the same order as the figure arrays, so index i pairs each figure with
    // its control.
    for (std::size_t i = 0; i < kHorizontal.size(); ++i) {
        texts.push_back({kHorizontal[i], CountText(figures.horizontal[i])});
    }
    for (std::size_t i = 0; i < kVertical.size(); ++i) {
        texts.push_back({kVertical[i], CountText(figures.vertical[i])});
    }
    return texts;
}
