/*
 * Tests the slider helpers without any widget. NewScrollPosition maps a scroll code, the current
 * position and the thumb position to a new position within a SliderRange, or to none.
 * SliderMoveWrites lists, in order, the writes a move causes, including the coupling between START
 * and WIDTH. The binding table ties each slider id to its parameter, its text id and a vertical
 * flag. The text helpers format gain, shutter time and plain counts, some of them from a
 * CParamValues table built for one model first.
 */
#include "param_values.h"
#include "slider_logic.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrollPosition, EachNotificationMovesAsItShould) {
    struct Case {
        int code;
        int position;
        int thumb;
        std::optional<int> expected;
    };
    const SliderRange range{0, 462};
    // A line step moves by 1 and a page step by 10, clamped to the range. The thumb codes take the
    // thumb argument as the new position.
    const Case cases[] = {
        {ScrollCode::kLineUp, 100, 0, 99},
        {ScrollCode::kLineDown, 100, 0, 101},
        {ScrollCode::kPageUp, 100, 0, 90},
        {ScrollCode::kPageDown, 100, 0, 110},
        {ScrollCode::kThumbPosition, 100, 300, 300},
        {ScrollCode::kThumbTrack, 100, 301, 301},
        // At the ends a further click gives the same position again (and so
        // writes it again).
        {ScrollCode::kLineUp, 0, 0, 0},
        {ScrollCode::kLineDown, 462, 0, 462},
        {ScrollCode::kPageUp, 5, 0, 0},
        {ScrollCode::kPageDown, 455, 0, 462},
        {ScrollCode::kTop, 100, 0, std::nullopt},
        {ScrollCode::kBottom, 100, 0, std::nullopt},
        {ScrollCode::kEndScroll, 100, 0, std::nullopt},
        {9, 100, 0, std::nullopt},
        {-1, 100, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.position);
        EXPECT_EQ(NewScrollPosition(c.code, c.position, range, c.thumb), c.expected);
    }
}

TEST(ScrollPosition, PartialScanSliderStopsAtItsMinimumOfOne) {
    // A page up from 4 would reach -6, but it stops at the range's minimum of 1.
    EXPECT_EQ(NewScrollPosition(ScrollCode::kPageUp, 4, SliderRange{1, 1236}, 0), 1);
}

class PartialScanCoupling : public testing::Test {
protected:
    // The fixture assumes both ids are in the table: 1112 is bound to parameter 25 and 1113 to 26.
    const SliderBinding& start = *FindSlider(1112);
    const SliderBinding& width = *FindSlider(1113);
};

TEST_F(PartialScanCoupling, StartPastTheLimitShrinksWidthFirst) {
    // Each SliderWrite holds the parameter, the value, the slider id and the text id. The
    // arguments are the new value, the other slider's value and the limit. Since 1000 + 1236
    // passes 1237, WIDTH is written first as 237.
    const std::vector<SliderWrite> expected = {{26, 237, 1113, 1031}, {25, 1000, 1112, 1030}};
    EXPECT_EQ(SliderMoveWrites(start, 1000, 1236, 1237), expected);
}

TEST_F(PartialScanCoupling, WidthPastTheLimitShrinksStartFirst) {
    const std::vector<SliderWrite> expected = {{25, 437, 1112, 1030}, {26, 800, 1113, 1031}};
    EXPECT_EQ(SliderMoveWrites(width, 800, 600, 1237), expected);
}

// 1 + 1236 reaches 1237 exactly, so only the moved slider is written. With START at 2 the window
// is one over, so WIDTH drops to 1235 first.
TEST_F(PartialScanCoupling, WindowEndingAtTheLimitChangesNothingElse) {
    const std::vector<SliderWrite> startOnly = {{25, 1, 1112, 1030}};
    EXPECT_EQ(SliderMoveWrites(start, 1, 1236, 1237), startOnly);
    const std::vector<SliderWrite> widthOnly = {{26, 1236, 1113, 1031}};
    EXPECT_EQ(SliderMoveWrites(width, 1236, 1, 1237), widthOnly);
    const std::vector<SliderWrite> oneOver = {{26, 1235, 1113, 1031}, {25, 2, 1112, 1030}};
    EXPECT_EQ(SliderMoveWrites(start, 2, 1236, 1237), oneOver);
}

TEST(SliderWrites, HorizontalSlidersWriteOnlyThemselves) {
    const std::vector<SliderWrite> expected = {{10, 462, 1024, 1025}};
    // For a horizontal slider the other value and the limit play no part: 99999 and 1 still give a
    // single write.
    EXPECT_EQ(SliderMoveWrites(*FindSlider(1024), 462, 99999, 1), expected);
    // 1047 is a text id, not a slider, so it has no binding.
    EXPECT_EQ(FindSlider(1047), nullptr);
}

TEST(SliderBindings, EverySliderItsParameterAndText) {
    struct Case {
        int slider, parameter, text;
        bool vertical;
    };
    const Case cases[] = {{1024, 10, 1025, false}, {1026, 11, 1027, false}, {1028, 12, 1029, false},
                          {1046, 15, 1047, false}, {1112, 25, 1030, true},  {1113, 26, 1031, true}};
    // The count check means no slider exists beyond these six.
    ASSERT_EQ(SliderBindings().size(), std::size(cases));
    for (const Case& c : cases) {
        const SliderBinding* slider = FindSlider(c.slider);
        ASSERT_NE(slider, nullptr) << c.slider;
        EXPECT_EQ(slider->parameter, c.parameter);
        EXPECT_EQ(slider->textId, c.text);
        EXPECT_EQ(slider->vertical, c.vertical);
    }
}

TEST(ValueTexts, GainInDecibelsByModel) {
    struct Case {
        int model, position;
        const char* text;
    };
    // Models 0 to 3 show 0.04 dB per step with two decimals (462 gives 18.48). Models 4 and 6 show
    // 0.0358 dB per step with four decimals, for example 336 gives 12.0288.
    const Case cases[] = {
        {0, 462, "18.48 dB"}, {3, 1, "0.04 dB"},   {0, 0, "0.00 dB"},      {1, 0, "0.00 dB"},
        {2, 0, "0.00 dB"},    {3, 0, "0.00 dB"},   {4, 336, "12.0288 dB"}, {4, 0, "0.0000 dB"},
        {5, 0, "0.0000 dB"},  {6, 0, "0.0000 dB"}, {6, 1, "0.0358 dB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GainText(c.model, c.position), c.text) << c.model << " " << c.position;
    }
}

TEST(ValueTexts, VariableShutterTime) {
    struct Case {
        int position;
        const char* text;
    };
    // At multiples of 256 the time is a power of ten: 0 gives 1/100000, 512 gives 1/1000 and 1280
    // gives 1 second. From 1280 upwards the text drops the "1/" form.
    const Case cases[] = {
        {0, "1/100000.00 sec"}, {1, "1/96603.77 sec"}, {256, "1/10000.00 sec"},
        {512, "1/1000.00 sec"}, {768, "1/100.00 sec"}, {929, "1/15.01 sec"},
        {818, "1/36.26 sec"},   {720, "1/120.30 sec"}, {1279, "1/1.00 sec"},
        {1280, "1.00 sec"},     {1535, "9.96 sec"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShutterTimeText(c.position), c.text) << c.position;
    }
}

TEST(ValueTexts, CountsHaveABlankEachSide) {
    EXPECT_EQ(CountText(25), " 25 ");
    EXPECT_EQ(CountText(0), " 0 ");
    EXPECT_EQ(CountText(-3), " -3 ");
}

TEST(ValueTexts, EachSliderShowsItsKindOfText) {
    // The table is built for model 4, so gain uses that model's four-decimal text. Ids 1026 and
    // 1028 show plain counts.
    CParamValues table;
    table.BuildTable(4);
    EXPECT_EQ(SliderValueText(table, *FindSlider(1024), 4, 336), "12.0288 dB");
    EXPECT_EQ(SliderValueText(table, *FindSlider(1046), 4, 256), "1/10000.00 sec");
    EXPECT_EQ(SliderValueText(table, *FindSlider(1028), 4, 25), " 25 ");
    EXPECT_EQ(SliderValueText(table, *FindSlider(1026), 4, 1023), " 1023 ");
    EXPECT_EQ(SliderValueText(table, *FindSlider(1112), 4, 1), " 1 ");
    EXPECT_EQ(SliderValueText(table, *FindSlider(1113), 4, 1236), " 1236 ");
}

TEST(ValueTexts, AParameterShowsItsSlidersTextOrNone) {
    CParamValues table;
    table.BuildTable(0);
    EXPECT_EQ(ParameterSliderText(table, 0, Param::Gain, 462), "18.48 dB");
    EXPECT_EQ(ParameterSliderText(table, 0, Param::ProgrammableShutter, 256), "1/10000.00 sec");
    EXPECT_EQ(ParameterSliderText(table, 0, Param::BlackLevel, 25), " 25 ");
    EXPECT_EQ(ParameterSliderText(table, 0, Param::PartialWidth, 1236), " 1236 ");
    // Shutter speed and data bit have no slider, so they give no text.
    EXPECT_EQ(ParameterSliderText(table, 0, Param::ShutterSpeed, 3), std::nullopt);
    EXPECT_EQ(ParameterSliderText(table, 0, Param::DataBit, 1), std::nullopt);
}

} // namespace
