/*
 * Checks the per-model setup data the panel uses at start-up: the six fixed shutter labels, the
 * caption, the controls hidden at first, the partial limit and each slider's range. Limits and
 * ranges are compared both with literal tables indexed by model number and with the maximums of a
 * parameter table built the way start-up builds it, so the hand-written setup and the table must
 * agree.
 */
#include "camera_model.h"
#include "panel_setup.h"
#include "param_values.h"
#include "slider_logic.h"

#include <gtest/gtest.h>

namespace {

// A parameter table built for `model`, as start-up builds it.
CParamValues TableFor(int model) {
    // Returned by value, so each test case works on its own freshly built table.
    CParamValues values;
    values.BuildTable(model);
    return values;
}

TEST(PanelSetup, FixedShutterLabelsOfEveryModel) {
    // Row n belongs to model n. Models 2, 3, 5 and 6 go on to the 1/250 to 1/4000 series after
    // their first label; the others go on to 1/60 to 1/2000.
    const std::vector<std::vector<std::string>> expected = {
        {"1/15", "1/60", "1/125", "1/250", "1/1000", "1/2000"},
        {"1/36", "1/60", "1/125", "1/250", "1/1000", "1/2000"},
        {"1/60", "1/250", "1/500", "1/1000", "1/2000", "1/4000"},
        {"1/91", "1/250", "1/500", "1/1000", "1/2000", "1/4000"},
        {"1/30", "1/60", "1/125", "1/250", "1/1000", "1/2000"},
        {"1/120", "1/250", "1/500", "1/1000", "1/2000", "1/4000"},
        {"1/60", "1/250", "1/500", "1/1000", "1/2000", "1/4000"},
    };
    for (int model = 0; model < kModelCount; ++model) {
        SCOPED_TRACE(model);
        const auto labels = FixedShutterLabels(model);
        ASSERT_EQ(labels.size(), 6u);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // The labels take consecutive control ids from 1006, so index 5 is 1006 + 5 = 1011.
            EXPECT_EQ(labels[i].id, 1006 + static_cast<int>(i));
            EXPECT_EQ(labels[i].text, expected[static_cast<std::size_t>(model)][i]);
        }
    }
    // Model number 7, one past the table, gives the same first label as model 0.
    EXPECT_EQ(FixedShutterLabels(7)[0].text, "1/15");
}

TEST(PanelSetup, CaptionIsSpaceAndDisplayName) {
    // The caption is the model's display name behind one leading space.
    EXPECT_EQ(PanelCaption(0), " VR-Q410PLK/SLK");
    EXPECT_EQ(PanelCaption(4), " VR-Q440PLK/SLK");
    EXPECT_EQ(PanelCaption(6), " VR-QM21PLK/SLK");
}

TEST(PanelSetup, HiddenControlsInOrder) {
    // The order is compared as well as the members.
    const std::vector<int> expected = {1103, 1026, 1027, 1153, 1125, 1127, 1126, 1148, 1149,
                                       1150, 1151, 1152, 1130, 1131, 1132, 1133, 1129};
    EXPECT_EQ(InitiallyHiddenControls(), expected);
}

TEST(PanelSetup, PartialLimitIsOneMoreThanTheLastLineOfTheTable) {
    // Each limit is one past the last line the table allows for parameters 25 and 26; for model 0
    // that is 1236 + 1 = 1237.
    const int expected[kModelCount] = {1237, 769, 495, 495, 1237, 495, 495};
    for (int model = 0; model < kModelCount; ++model) {
        SCOPED_TRACE(model);
        EXPECT_EQ(PartialLimit(model), expected[model]);
        const CParamValues table = TableFor(model);
        EXPECT_EQ(PartialLimit(model), table.GetMaximum(25, true) + 1);
        EXPECT_EQ(PartialLimit(model), table.GetMaximum(26, true) + 1);
    }
}

TEST(PanelSetup, SliderRangesOfEveryModel) {
    struct Case {
        int slider;
        int ranges[kModelCount][2];
    };
    // Each row is a slider id with a [minimum, maximum] pair for each model 0..6. Sliders 1112 and
    // 1113 start at 1 and end one below the partial limit, for example 1237 - 1 = 1236 for model
    // 0.
    const Case cases[] = {
        {1024, {{0, 462}, {0, 462}, {0, 462}, {0, 462}, {0, 336}, {0, 336}, {0, 336}}},
        {1026, {{0, 1023}, {0, 1023}, {0, 1023}, {0, 1023}, {0, 1023}, {0, 1023}, {0, 1023}}},
        {1028, {{0, 31}, {0, 31}, {0, 31}, {0, 31}, {0, 32}, {0, 32}, {0, 32}}},
        {1046, {{0, 929}, {0, 818}, {0, 787}, {0, 770}, {0, 834}, {0, 720}, {0, 787}}},
        {1112, {{1, 1236}, {1, 768}, {1, 494}, {1, 494}, {1, 1236}, {1, 494}, {1, 494}}},
        {1113, {{1, 1236}, {1, 768}, {1, 494}, {1, 494}, {1, 1236}, {1, 494}, {1, 494}}},
    };
    for (int model = 0; model < kModelCount; ++model) {
        const CParamValues table = TableFor(model);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "model " << model << " slider " << c.slider);
            const SliderBinding* slider = FindSlider(c.slider);
            ASSERT_NE(slider, nullptr);
            // The range is taken from the built table through the binding looked up by its slider
            // id.
            EXPECT_EQ(SliderRangeFor(table, *slider),
                      (SliderRange{c.ranges[model][0], c.ranges[model][1]}));
        }
    }
}

} // namespace
