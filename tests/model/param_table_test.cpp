/*
 * Pins the contents of the parameter table that CParamValues builds for a model, and the value
 * storage kept beside it. TableFor calls BuildTable and then ResetAllValues, so every value starts
 * at its row's default. Tests read rows through Entry, the range getters and GetName. The rows
 * that differ by model are checked for every model, including -1 and 7, which expect model 0's
 * numbers. The base rows, the flag counts and the names are checked on model 0. One test shows
 * that a table follows the model given to BuildTable, not the global CameraModel.
 */
#include "camera_model.h"
#include "model_test_names.h"
#include "param_values.h"

#include <gtest/gtest.h>

namespace {

// The table and defaults of `model`.
CParamValues TableFor(int model) {
    CParamValues values;
    values.BuildTable(model);
    // Without this call the values stay at zero (see StartAtZeroBeforeTheTableIsBuilt), and the
    // GetValue check against the black level default would fail.
    values.ResetAllValues();
    return values;
}

struct ModelRows {
    int model;
    // Per model: gain maximum, black level default and maximum, the shutter value (expected as
    // both the default and the maximum), and the top of the partial-scan start and width.
    int gainMax, blackDefault, blackMax, shutter, partialMax;
    // Whether the model has a filled accelerated on/off row.
    bool accelerated;
};

class ModelOverrides : public testing::TestWithParam<ModelRows> {};

TEST_P(ModelOverrides, RowsThatDifferByModel) {
    const ModelRows& m = GetParam();
    const CParamValues t = TableFor(m.model);
    EXPECT_EQ(t.GetMaximum(Param::Gain, true), m.gainMax);
    EXPECT_EQ(t.GetMinimum(Param::Gain, false), 0);
    EXPECT_EQ(t.GetDefault(Param::BlackLevel, false), m.blackDefault);
    EXPECT_EQ(t.GetMaximum(Param::BlackLevel, false), m.blackMax);
    EXPECT_EQ(t.GetDefault(Param::ProgrammableShutter, false), m.shutter);
    EXPECT_EQ(t.GetMaximum(Param::ProgrammableShutter, true), m.shutter);
    EXPECT_EQ(t.GetMaximum(Param::PartialStart, true), m.partialMax);
    EXPECT_EQ(t.GetMinimum(Param::PartialStart, true), 1);
    // For model 0, the start defaults to 1 within 1 to 1236 and the width defaults to 1236, which
    // covers the whole span.
    EXPECT_EQ(t.GetDefault(Param::PartialStart, false), 1);
    EXPECT_EQ(t.GetMaximum(Param::PartialWidth, true), m.partialMax);
    EXPECT_EQ(t.GetDefault(Param::PartialWidth, false), m.partialMax);
    EXPECT_EQ(t.GetValue(Param::BlackLevel, false), m.blackDefault);

    const ParamEntry& accel = t.Entry(Param::Accelerated);
    if (m.accelerated) {
        // On accelerated models the row is a register row like the overridden ones: flags 3,
        // commands 0x81 and 0x01, address 0x13, range up to 1.
        EXPECT_EQ(accel.flags, 3);
        EXPECT_EQ(accel.readCommand, 0x81);
        EXPECT_EQ(accel.writeCommand, 0x01);
        EXPECT_EQ(accel.address, 0x13);
        EXPECT_EQ(accel.maximum, 1);
        std::string name;
        t.GetName(Param::Accelerated, name);
        EXPECT_EQ(name, "Accelrated ON/OFF");
    } else {
        // On the other models the row stays empty: no flags and name id 0, like row 60, whose name
        // comes back empty.
        EXPECT_EQ(accel.flags, 0);
        EXPECT_EQ(accel.nameId, 0);
    }
    // Overridden rows keep the rest of the base row.
    for (int row : {Param::Gain, Param::BlackLevel, Param::ProgrammableShutter, Param::PartialStart,
                    Param::PartialWidth}) {
        EXPECT_EQ(t.Entry(row).flags, 3) << row;
        EXPECT_EQ(t.Entry(row).readCommand, 0x81) << row;
        EXPECT_EQ(t.Entry(row).writeCommand, 0x01) << row;
    }
    EXPECT_EQ(t.Entry(Param::Gain).address, 0x0C);
    EXPECT_EQ(t.Entry(Param::BlackLevel).address, 0x17);
    EXPECT_EQ(t.Entry(Param::ProgrammableShutter).address, 0x11);
    EXPECT_EQ(t.Entry(Param::PartialStart).address, 0x1F);
    EXPECT_EQ(t.Entry(Param::PartialWidth).address, 0x20);
}

// Models -1 and 7 lie outside 0 to 6, and both expect exactly model 0's numbers.
INSTANTIATE_TEST_SUITE_P(AllModels, ModelOverrides,
                         testing::Values(ModelRows{0, 462, 25, 31, 929, 1236, false},
                                         ModelRows{1, 462, 25, 31, 818, 768, false},
                                         ModelRows{2, 462, 25, 31, 787, 494, false},
                                         ModelRows{3, 462, 25, 31, 770, 494, false},
                                         ModelRows{4, 336, 0, 32, 834, 1236, true},
                                         ModelRows{5, 336, 0, 32, 720, 494, true},
                                         ModelRows{6, 336, 0, 32, 787, 494, true},
                                         ModelRows{7, 462, 25, 31, 929, 1236, false},
                                         ModelRows{-1, 462, 25, 31, 929, 1236, false}),
                         [](const testing::TestParamInfo<ModelRows>& info) {
                             return testnames::ModelName(info.param.model);
                         });

TEST(ParamTable, BaseRows) {
    const CParamValues t = TableFor(0);
    struct Expected {
        int index, flags, read, write, address, def, min, max, nameId;
    };
    // Two kinds of filled row appear: flags 3 with commands 0x81 and 0x01, and flags 2, mostly
    // with 0x90 and 0x10 (row 49 uses 0x81 and 0x01). Row 60 is all zero, and row 128 has only a
    // name id.
    const Expected rows[] = {
        {0, 3, 0x81, 0x01, 0x06, 1, 0, 1, 62200},
        {1, 3, 0x81, 0x01, 0x08, 0, 0, 255, 62201},
        {2, 3, 0x81, 0x01, 0x04, 0, 0, 4, 62202},
        {4, 3, 0x81, 0x01, 0x10, 0, 0, 1, 62204},
        {11, 3, 0x81, 0x01, 0x1C, 0, 0, 1023, 62242},
        {16, 3, 0x81, 0x01, 0x19, 5, 0, 26, 62212},
        {18, 3, 0x81, 0x01, 0x0A, 7, 0, 15, 62216},
        {23, 3, 0x81, 0x01, 0x00, 0, 0, 1, 62243},
        {27, 2, 0x90, 0x10, 0x00, 0, 0, 65535, 62251},
        {34, 2, 0x90, 0x10, 0x07, 0, 0, 65535, 62251},
        {35, 2, 0x90, 0x10, 0x08, 0, 0, 65535, 62248},
        {46, 2, 0x90, 0x10, 0x13, 0, 0, 65535, 62249},
        {48, 2, 0x90, 0x10, 0x15, 0, 0, 65535, 62252},
        {49, 2, 0x81, 0x01, 0x60, 0, 0, 65535, 62250},
        {60, 0, 0, 0, 0, 0, 0, 0, 0},
        {128, 0, 0, 0, 0, 0, 0, 0, 62231},
    };
    for (const Expected& e : rows) {
        const ParamEntry& r = t.Entry(e.index);
        EXPECT_EQ(r.flags, e.flags) << e.index;
        EXPECT_EQ(r.readCommand, e.read) << e.index;
        EXPECT_EQ(r.writeCommand, e.write) << e.index;
        EXPECT_EQ(r.address, e.address) << e.index;
        EXPECT_EQ(r.defaultValue, e.def) << e.index;
        EXPECT_EQ(r.minimum, e.min) << e.index;
        EXPECT_EQ(r.maximum, e.max) << e.index;
        EXPECT_EQ(r.nameId, e.nameId) << e.index;
    }
    int writeAll = 0, readable = 0;
    for (int i = 0; i < kParamCount; ++i) {
        writeAll += (t.Entry(i).flags & kParamWriteAll) ? 1 : 0;
        readable += (t.Entry(i).flags & kParamReadable) ? 1 : 0;
    }
    // Of kParamCount rows, 26 go out in a write of all parameters and 49 can be read.
    EXPECT_EQ(writeAll, 26);
    EXPECT_EQ(readable, 49);
}

TEST(ParamTable, Names) {
    const CParamValues t = TableFor(0);
    const auto name = [&](int index) {
        std::string text;
        t.GetName(index, text);
        return text;
    };
    EXPECT_EQ(name(10), "GAIN");
    EXPECT_EQ(name(28), "Vendor Name");
    EXPECT_EQ(name(15), "Programable Shutter");
    // Name id 62212 has no text, so the name is empty.
    EXPECT_EQ(name(16), "") << "id 62212 has no string";
    EXPECT_EQ(name(60), "");
    EXPECT_EQ(name(128), "(Reserved)");
    // GetName leaves the string as it was when there is no text, so a caller must clear it first
    // to get an empty name.
    std::string given = "kept";
    t.GetName(16, given);
    EXPECT_EQ(given, "kept");
}

TEST(ParamValues, SetValueReportsAChange) {
    CParamValues values = TableFor(0);
    values.ResetValue(10);
    // SetValue returns 1 when the stored value changes and 0 when it already held that value.
    EXPECT_EQ(values.SetValue(10, 100, false), 1);
    EXPECT_EQ(values.SetValue(10, 100, false), 0);
    EXPECT_EQ(values.GetValue(10, true), 100);
    // ResetValue returns 0 here, even though the value was 100 just before the call.
    EXPECT_EQ(values.ResetValue(10), 0);
}

TEST(ParamValues, StartAtZeroBeforeTheTableIsBuilt) {
    CParamValues values;
    for (int i = 0; i < kParamCount; ++i)
        EXPECT_EQ(values.GetValue(i, false), 0) << i;
}

// Tables of several models live side by side, as in the simulator's engines
// and vrqctl's cameras: each follows its own model, whatever the chosen one.
TEST(ParamTable, FollowsTheModelItIsBuiltFor) {
    // CameraModel is a global. It is saved, set to the other model before each build to show that
    // the build ignores it, and restored so later tests see the same choice.
    const int chosen = CameraModel;
    CameraModel = 4;
    const CParamValues base = TableFor(0);
    CameraModel = 0;
    const CParamValues accelerated = TableFor(4);
    CameraModel = chosen;
    EXPECT_EQ(base.Entry(Param::Accelerated).flags, 0);
    EXPECT_EQ(base.GetMaximum(Param::Gain, false), 462);
    EXPECT_EQ(accelerated.Entry(Param::Accelerated).flags, 3);
    EXPECT_EQ(accelerated.GetMaximum(Param::Gain, false), 336);
}

TEST(CameraModel, DisplayNames) {
    EXPECT_EQ(ModelDisplayName(0), "VR-Q410PLK/SLK");
    EXPECT_EQ(ModelDisplayName(4), "VR-Q440PLK/SLK");
    EXPECT_EQ(ModelDisplayName(6), "VR-QM21PLK/SLK");
    EXPECT_EQ(ModelDisplayName(7), "");
}

} // namespace
