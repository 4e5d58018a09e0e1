// The areas, pages and modes of the command menu and the rows a page lists.
#include "command_menu_model.h"
#include "service_control_ids.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// One expected line per register area: its radio id, its two command codes, its data width and
// padding, and the data every listed row starts with. In each line the fill and the default data
// together make six characters.
struct AreaRow {
    RegisterArea area;
    int radioId;
    const char* writeCode;
    const char* readCode;
    int dataDigits;
    const char* fill;
    const char* defaultData;
    int listedPerPage[kPageCount]; // rows listed by pages 00-1F .. E0-FF
};

// Six areas. Common lists 32+32+32+31 rows, so addresses 00-7E. Info lists 128 rows, 00-7F. Every
// other area lists all 256 rows, 00-FF.
const AreaRow kAreaRows[] = {
    {RegisterArea::Common, 1108, "01", "81", 4, "00", "0000", {32, 32, 32, 31, 0, 0, 0, 0}},
    {RegisterArea::Dsp, 1110, "02", "82", 2, "0000", "00", {32, 32, 32, 32, 32, 32, 32, 32}},
    {RegisterArea::Tg, 1109, "03", "83", 2, "0000", "00", {32, 32, 32, 32, 32, 32, 32, 32}},
    {RegisterArea::Afe, 1112, "04", "84", 4, "00", "0000", {32, 32, 32, 32, 32, 32, 32, 32}},
    {RegisterArea::Ddr, 1111, "05", "85", 2, "0000", "00", {32, 32, 32, 32, 32, 32, 32, 32}},
    {RegisterArea::Info, 1123, "10", "90", 4, "00", "0000", {32, 32, 32, 32, 0, 0, 0, 0}},
};

// This lets gtest name a failing parameter by its write code instead of dumping the struct's
// bytes.
void PrintTo(const AreaRow& row, std::ostream* out) {
    *out << "area " << row.writeCode;
}

class AreaTable : public ::testing::TestWithParam<AreaRow> {};

TEST_P(AreaTable, CodesDigitsAndDefaults) {
    const AreaRow& row = GetParam();
    EXPECT_EQ(AreaForRadio(row.radioId), row.area);
    EXPECT_EQ(AreaSpecOf(row.area).radioId, row.radioId);
    EXPECT_EQ(WriteCode(row.area), row.writeCode);
    EXPECT_EQ(ReadCode(row.area), row.readCode);
    // A read command is the write command with 0x80 added: Common writes with 0x01 and reads with
    // 0x81, which matches its codes "01" and "81".
    EXPECT_EQ(ReadCommand(row.area), WriteCommand(row.area) + 0x80);
    EXPECT_EQ(DataDigits(row.area), row.dataDigits);
    EXPECT_EQ(DataFill(row.area), row.fill);
    EXPECT_EQ(DefaultData(row.area), row.defaultData);
}

// Every page of every area: the listed rows carry base + k as two upper-case
// digits and the area's default data; the rows past the area's end are empty.
TEST_P(AreaTable, FillRowsOfEveryPage) {
    const AreaRow& row = GetParam();
    for (int page = 0; page < kPageCount; ++page) {
        SCOPED_TRACE(page);
        const PageRows rows = FillRows(row.area, page);
        const int listed = row.listedPerPage[page];
        // A page reports rows exactly when its expected count is above zero, so pages 4-7 of
        // Common and Info report none.
        EXPECT_EQ(PageHasRows(row.area, page), listed > 0);
        for (int k = 0; k < kRowsPerPage; ++k) {
            const RowText& text = rows[static_cast<std::size_t>(k)];
            if (k < listed) {
                char address[3];
                // The address is page*32 + k in hex. Page 3 row 30 gives 0x7E. Three bytes hold
                // the two digits and the terminator, and values up to 0xFF fit.
                std::snprintf(address, sizeof address, "%02X", page * 32 + k);
                EXPECT_EQ(text, (RowText{address, row.defaultData})) << "row " << k;
            } else {
                // Rows past the area's end must equal a value-initialised RowText.
                EXPECT_EQ(text, RowText{}) << "row " << k;
            }
        }
    }
}

// Instances are named from the write code, as in Area01 or Area10. The codes are distinct and
// alphanumeric, so the generated names are valid and unique.
INSTANTIATE_TEST_SUITE_P(EveryArea, AreaTable, ::testing::ValuesIn(kAreaRows),
                         [](const ::testing::TestParamInfo<AreaRow>& info) {
                             return "Area" + std::string(info.param.writeCode);
                         });

// These are the last rows of the shorter areas and of the last page. Common stops at 0x7E, in row
// 30 of page 3. Info reaches 0x7F. AFE reaches 0xFF.
TEST(FillRows, EdgesOfTheAreas) {
    const PageRows common = FillRows(RegisterArea::Common, 3);
    EXPECT_EQ(common[0], (RowText{"60", "0000"}));
    EXPECT_EQ(common[30], (RowText{"7E", "0000"}));
    EXPECT_EQ(common[31], RowText{});

    const PageRows info = FillRows(RegisterArea::Info, 3);
    EXPECT_EQ(info[31], (RowText{"7F", "0000"}));

    const PageRows afe = FillRows(RegisterArea::Afe, 7);
    EXPECT_EQ(afe[0], (RowText{"E0", "0000"}));
    EXPECT_EQ(afe[31], (RowText{"FF", "0000"}));
}

// Page indexes outside 0-7, on either side, yield an all-default page rather than failing.
TEST(FillRows, PageOutsideTheEightListsNothing) {
    EXPECT_EQ(FillRows(RegisterArea::Tg, 8), PageRows{});
    EXPECT_EQ(FillRows(RegisterArea::Tg, -1), PageRows{});
    EXPECT_FALSE(PageHasRows(RegisterArea::Tg, 8));
}

TEST(CommandMenuModel, InitialSelectionListsTgFromZero) {
    EXPECT_EQ(AreaSpecOf(kInitialArea).radioId, CommandMenuId::kAreaTg);
    // Radio 1113 is the first page radio, the one for page 00-1F.
    EXPECT_EQ(PageRadioId(kInitialPage), 1113);
    EXPECT_EQ(ModeRadioId(kInitialMode), CommandMenuId::kModeFpga);

    const PageRows rows = FillRows(kInitialArea, kInitialPage);
    EXPECT_EQ(rows[0], (RowText{"00", "00"}));
    EXPECT_EQ(rows[31], (RowText{"1F", "00"}));
}

TEST(CommandMenuModel, PagesByRadio) {
    // Each base is page * 0x20.
    const int bases[kPageCount] = {0x00, 0x20, 0x40, 0x60, 0x80, 0xA0, 0xC0, 0xE0};
    for (int page = 0; page < kPageCount; ++page) {
        EXPECT_EQ(PageRadioId(page), 1113 + page);
        EXPECT_EQ(PageForRadio(1113 + page), page);
        EXPECT_EQ(PageBase(page), bases[page]);
    }
    // 1112 and 1121 lie just outside the page radios 1113-1120. They are the AFE area radio and
    // the FPGA mode radio, so the three id ranges do not overlap.
    EXPECT_EQ(PageForRadio(1112), std::nullopt);
    EXPECT_EQ(PageForRadio(1121), std::nullopt);
}

TEST(CommandMenuModel, ModesByRadio) {
    EXPECT_EQ(ModeForRadio(1121), RegisterMode::Fpga);
    EXPECT_EQ(ModeForRadio(1122), RegisterMode::Eeprom);
    // 1120 is the last page radio, not a mode.
    EXPECT_EQ(ModeForRadio(1120), std::nullopt);
    EXPECT_EQ(ModePrefix(RegisterMode::Fpga), "00FF");
    EXPECT_EQ(ModePrefix(RegisterMode::Eeprom), "01FF");
}

TEST(CommandMenuModel, UnknownAreaRadio) {
    // 1113 is a page radio, and 1107 lies just below Common's 1108.
    EXPECT_EQ(AreaForRadio(1113), std::nullopt);
    EXPECT_EQ(AreaForRadio(1107), std::nullopt);
}

} // namespace
