/*
 * Checks ComputeCameraTiming, which returns five horizontal and five vertical figures for a model.
 * Without partial scan, the vertical figures are the model's table row, whatever start and width
 * are. With partial scan, the active line is the width, and the porches and total follow from
 * start and width. The horizontal figures never change with partial scan. CameraTimingTexts turns
 * the ten figures into control texts.
 */
#include "camera_model.h"
#include "camera_timing.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraTiming, PartialScanOffShowsTheTableRow) {
    // Partial scan is off, so start 500 and width 100 have no effect and the full row is returned.
    const TimingFigures figures = ComputeCameraTiming(0, false, 500, 100);
    EXPECT_EQ(figures.horizontal, (std::array<int, 5>{100, 161, 1628, 31, 1920}));
    EXPECT_EQ(figures.vertical, (std::array<int, 5>{3, 9, 1236, 4, 1252}));
}

TEST(CameraTiming, TotalsComeFromTheTable) {
    // Model 4's horizontal parts add up to 1918.
    EXPECT_EQ(ComputeCameraTiming(4, false, 1, 1).horizontal[4], 1920);
}

TEST(CameraTiming, VerticalFiguresOfAPartialScanWindow) {
    struct Case {
        int model, start, width;
        std::array<int, 5> vertical; // sync, back porch, active, front porch, total
    };
    // In each case the total is the sum of the other four figures. For example, model 0 with start
    // 500 and width 100 gives 3 + 47 + 100 + 52 = 202.
    const Case cases[] = {
        {0, 1, 1236, {3, 9, 1236, 3, 1251}},  {0, 500, 100, {3, 47, 100, 52, 202}},
        {1, 100, 200, {9, 17, 200, 50, 276}}, {3, 200, 100, {3, 39, 100, 31, 173}},
        {5, 1, 494, {3, 11, 494, 6, 514}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " " << c.start << "+" << c.width);
        const TimingFigures figures = ComputeCameraTiming(c.model, true, c.start, c.width);
        EXPECT_EQ(figures.vertical, c.vertical);
        // The horizontal figures with partial scan on must equal those with it off.
        EXPECT_EQ(figures.horizontal, ComputeCameraTiming(c.model, false, 0, 0).horizontal);
    }
}

TEST(CameraTiming, TextsInControlOrder) {
    const std::vector<ControlText> texts = CameraTimingTexts(ComputeCameraTiming(0, false, 1, 1));
    // Each figure is written with one space on each side. The five horizontal figures come first,
    // then the five vertical ones.
    const std::vector<std::pair<int, std::string>> expected = {
        {1155, " 100 "}, {1036, " 161 "}, {1037, " 1628 "}, {1038, " 31 "}, {1039, " 1920 "},
        {1154, " 3 "},   {1032, " 9 "},   {1033, " 1236 "}, {1034, " 4 "},  {1035, " 1252 "},
    };
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].id, expected[i].first);
        EXPECT_EQ(texts[i].text, expected[i].second);
    }
}

TEST(CameraTiming, EveryModelsRow) {
    struct Case {
        int model;
        std::array<int, 5> horizontal;
        std::array<int, 5> windowOf100And200; // vertical, START 100, WIDTH 200
    };
    // Models 3, 5 and 6 share one horizontal row. Models 5 and 6 also give the same window.
    const Case cases[] = {
        {0, {100, 161, 1628, 31, 1920}, {3, 16, 200, 75, 294}},
        {1, {94, 134, 1024, 18, 1270}, {9, 17, 200, 50, 276}},
        {2, {60, 49, 659, 12, 780}, {9, 15, 200, 24, 248}},
        {3, {60, 57, 659, 4, 780}, {3, 25, 200, 31, 259}},
        {4, {100, 158, 1628, 32, 1920}, {3, 21, 200, 120, 344}},
        {5, {60, 57, 659, 4, 780}, {3, 31, 200, 45, 279}},
        {6, {60, 57, 659, 4, 780}, {3, 31, 200, 45, 279}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const TimingFigures figures = ComputeCameraTiming(c.model, true, 100, 200);
        EXPECT_EQ(figures.horizontal, c.horizontal);
        EXPECT_EQ(figures.vertical, c.windowOf100And200);
    }
}

} // namespace
