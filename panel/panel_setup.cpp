/*
 * Per-model lookups for the panel's initial update. Each public function first passes the model
 * through PanelModel, so every table is indexed only by 0 to kModelCount - 1, and an unknown model
 * reads model 0's row.
 */
#include "panel_setup.h"

#include "camera_model.h"
#include "panel_ids.h"

#include <array>

namespace {

constexpr int kFixedLabelCount = 6;

// One row of six labels per model index. Column i goes to button kShutterFixedFirst + i.
constexpr std::array<std::array<const char*, kFixedLabelCount>, kModelCount> kFixedLabels = {{
    {"1/15", "1/60", "1/125", "1/250", "1/1000", "1/2000"},
    {"1/36", "1/60", "1/125", "1/250", "1/1000", "1/2000"},
    {"1/60", "1/250", "1/500", "1/1000", "1/2000", "1/4000"},
    {"1/91", "1/250", "1/500", "1/1000", "1/2000", "1/4000"},
    {"1/30", "1/60", "1/125", "1/250", "1/1000", "1/2000"},
    {"1/120", "1/250", "1/500", "1/1000", "1/2000", "1/4000"},
    {"1/60", "1/250", "1/500", "1/1000", "1/2000", "1/4000"},
}};

// Indexed like the label rows. For model 2, a start of 300 allows a width of at most 195.
constexpr std::array<int, kModelCount> kPartialLimits = {1237, 769, 495, 495, 1237, 495, 495};

} // namespace

int PanelModel(int model) {
    // An index of 7 or -1 becomes 0.
    return model >= 0 && model < kModelCount ? model : 0;
}

std::vector<ControlText> FixedShutterLabels(int model) {
    std::vector<ControlText> labels;
    const auto& row = kFixedLabels[static_cast<std::size_t>(PanelModel(model))];
    for (int i = 0; i < kFixedLabelCount; ++i) {
        labels.push_back({PanelId::kShutterFixedFirst + i, row[static_cast<std::size_t>(i)]});
    }
    return labels;
}

// Built once, on the first call. The returned reference stays valid for the rest of the program.
const std::vector<int>& InitiallyHiddenControls() {
    using namespace PanelId;
    // The Adjust-GAIN slider with its texts, the serial-number setter, the
    // identity reader.
    static const std::vector<int> hidden = {
        kAdjustGainLabel, kAdjustGainSlider, kAdjustGainText, kSerialBox,   kSerialEdit,
        kSerialSpin,      kSerialWrite,      kIdentityBox,    kVendorLabel, kModelLabel,
        kSerialLabel,     kVersionLabel,     kVendorText,     kModelText,   kSerialText,
        kVersionText,     kIdentityRead,
    };
    return hidden;
}

std::string PanelCaption(int model) {
    return " " + ModelDisplayName(PanelModel(model));
}

int PartialLimit(int model) {
    return kPartialLimits[static_cast<std::size_t>(PanelModel(model))];
}
