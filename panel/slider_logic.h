#pragma once

#include "scroll_codes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CParamTable;

// A slider of the panel: a scroll bar whose position is the parameter value
// itself, with a text beside it that shows the value.
struct SliderBinding {
    int sliderId;
    int parameter;
    int textId;
    bool vertical;
    int partnerSliderId; // the coupled partial-scan slider, 0 for none
};

// All six sliders: gain, adjust gain, black level, variable shutter, and the
// partial-scan START and WIDTH.
const std::vector<SliderBinding>& SliderBindings();

// The slider with `sliderId`, or nullptr.
const SliderBinding* FindSlider(int sliderId);

struct SliderRange {
    int minimum;
    int maximum;

    bool operator==(const SliderRange&) const = default;
};

// The slider's range: its parameter's converted minimum and maximum.
SliderRange SliderRangeFor(const CParamTable& table, const SliderBinding& slider);

// Scroll notification codes, in the numbering of the notifications.
// The position a scroll notification asks for, from the slider's current
// position and range: arrows move by 1, the trough by 10, the thumb goes where
// it was dragged, always kept within the range. None for top, bottom, end of
// scroll and unknown codes: those do nothing.
std::optional<int> NewScrollPosition(int code, int position, SliderRange range, int thumb);

// One write of a slider move; when it succeeds the slider takes the value and
// its text shows it. A failed write moves nothing.
struct SliderWrite {
    int parameter;
    int value;
    int sliderId;
    int textId;

    bool operator==(const SliderWrite&) const = default;
};

// The writes that moving `slider` to `position` makes, in order; each is made
// only when the one before succeeded. A partial-scan slider first shrinks
// its partner when start + width would pass `partialLimit` (PartialLimit of
// the model); `partnerPosition` is the partner's current position and is not
// looked at for the other sliders.
std::vector<SliderWrite> SliderMoveWrites(const SliderBinding& slider, int position,
                                          int partnerPosition, int partialLimit);

// The value texts.
std::string GainText(int model, int position);
std::string ShutterTimeText(int position);
std::string CountText(std::int32_t value);

// The text slider shows at `position`: gain in dB, the variable shutter as a
// time, the others as the camera's count.
std::string SliderValueText(const CParamTable& table, const SliderBinding& slider, int model,
                            int position);

// The text beside the slider of `parameter` when it stands at `value`; nothing
// for a parameter that has no slider.
std::optional<std::string> ParameterSliderText(const CParamTable& table, int model, int parameter,
                                               int value);
