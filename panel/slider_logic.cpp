/*
 * Holds the panel's slider rules apart from any widget: the table of six bindings, the position a
 * scroll code asks for, the writes a move makes, and the value texts. Ranges come from the
 * parameter table's converted minimum and maximum. SliderValueText picks the text format by slider
 * id.
 */
#include "slider_logic.h"

#include "camera_model.h"
#include "panel_ids.h"
#include "param_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace PanelId;

constexpr int kLineStep = 1;
constexpr int kPageStep = 10;

// Every 256 positions of the variable shutter are one decade of exposure
// time, starting at 10 us; from 1280 on the time is a second or more.
constexpr int kShutterDecade = 256;
constexpr int kShutterSecondsFrom = 1280;

// snprintf cuts any text longer than 63 characters, so the result is always terminated.
template <typename... Args> std::string Format(const char* format, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

} // namespace

const std::vector<SliderBinding>& SliderBindings() {
    // Built once, so FindSlider's pointers into it stay valid. Only START and WIDTH are vertical
    // and coupled, and each names the other.
    static const std::vector<SliderBinding> sliders = {
        {kGainSlider, Param::Gain, kGainText, false, 0},
        {kAdjustGainSlider, Param::AdjustGain, kAdjustGainText, false, 0},
        {kBlackLevelSlider, Param::BlackLevel, kBlackLevelText, false, 0},
        {kVariableSlider, Param::ProgrammableShutter, kVariableText, false, 0},
        {kStartSlider, Param::PartialStart, kStartText, true, kWidthSlider},
        {kWidthSlider, Param::PartialWidth, kWidthText, true, kStartSlider},
    };
    return sliders;
}

const SliderBinding* FindSlider(int sliderId) {
    for (const SliderBinding& slider : SliderBindings()) {
        if (slider.sliderId == sliderId) {
            return &slider;
        }
    }
    return nullptr;
}

SliderRange SliderRangeFor(const CParamTable& table, const SliderBinding& slider) {
    return {table.GetMinimum(slider.parameter, true), table.GetMaximum(slider.parameter, true)};
}

std::optional<int> NewScrollPosition(int code, int position, SliderRange range, int thumb) {
    int wanted = 0;
    switch (code) {
    case ScrollCode::kLineUp:
        wanted = position - kLineStep;
        break;
    case ScrollCode::kLineDown:
        wanted = position + kLineStep;
        break;
    case ScrollCode::kPageUp:
        wanted = position - kPageStep;
        break;
    case ScrollCode::kPageDown:
        wanted = position + kPageStep;
        break;
    case ScrollCode::kThumbPosition:
    case ScrollCode::kThumbTrack:
        wanted = thumb;
        break;
    default:
        return std::nullopt;
    }
    // std::clamp requires its low bound not to exceed its high bound. Raising the maximum to the
    // minimum keeps an inverted range within that rule, and such a range yields the minimum.
    return std::clamp(wanted, range.minimum, std::max(range.minimum, range.maximum));
}

std::vector<SliderWrite> SliderMoveWrites(const SliderBinding& slider, int position,
                                          int partnerPosition, int partialLimit) {
    std::vector<SliderWrite> writes;
    const SliderBinding* partner =
        slider.partnerSliderId != 0 ? FindSlider(slider.partnerSliderId) : nullptr;
    // Shrinks the partner only when start + width would pass the limit. With limit 1237, moving
    // START to 1000 while WIDTH is 300 first writes width 237, then start 1000.
    if (partner != nullptr && partialLimit - position < partnerPosition) {
        writes.push_back(
            {partner->parameter, partialLimit - position, partner->sliderId, partner->textId});
    }
    writes.push_back({slider.parameter, position, slider.sliderId, slider.textId});
    return writes;
}

std::string GainText(int model, int position) {
    // Position 462 gives "16.5396 dB" on an accelerated model and "18.48 dB" on the others.
    if (HasAcceleratedReadout(model)) {
        return Format("%2.4f dB", position * 0.0358);
    }
    return Format("%2.2f dB", position * 0.04);
}

std::string ShutterTimeText(int position) {
    // Position 0 is 10 us, shown as "1/100000.00 sec"; 256 is 100 us, "1/10000.00 sec"; 1280 is
    // 10^6 us, "1.00 sec".
    const int decade = position / kShutterDecade + 1;
    // Takes the low eight bits, since kShutterDecade is a power of two.
    const int step = position & (kShutterDecade - 1);
    const double microseconds = std::pow(10.0, decade) * (step * 0.00390625 * 9.0 + 1.0);
    if (position >= kShutterSecondsFrom) {
        return Format("%.2f sec", microseconds * 0.000001);
    }
    return Format("1/%.2f sec", (1.0 / microseconds) * 1000000.0);
}

std::string CountText(std::int32_t value) {
    return Format(" %d ", value);
}

std::string SliderValueText(const CParamTable& table, const SliderBinding& slider, int model,
                            int position) {
    switch (slider.sliderId) {
    case kVariableSlider:
        return ShutterTimeText(position);
    case kGainSlider:
        return GainText(model, position);
    default:
        // Adjust gain, black level, START and WIDTH show the camera count that the parameter table
        // converts the position to.
        return CountText(table.ToCamera(slider.parameter, position));
    }
}

std::optional<std::string> ParameterSliderText(const CParamTable& table, int model, int parameter,
                                               int value) {
    for (const SliderBinding& slider : SliderBindings()) {
        // Each parameter has one slider, so the first match is the only one.
        if (slider.parameter == parameter) {
            return SliderValueText(table, slider, model, value);
        }
    }
    return std::nullopt;
}
