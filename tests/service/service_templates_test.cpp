// Dialog templates 135 (manual command) and 138 (command menu, English and
// Japanese) against the controls the service logic works with.
#include "command_menu_model.h"
#include "dialog_template.h"
#include "service_control_ids.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ControlStyle;

// Searches in template order and returns a pointer into dialog.controls, or nullptr. Because the
// pointers refer to one vector, their order and distance match the template order.
const ControlTemplate* FindControl(const DialogTemplate& dialog, int id) {
    const auto found = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                    [id](const ControlTemplate& c) { return c.id == id; });
    return found == dialog.controls.end() ? nullptr : &*found;
}

// Radio groups as the template order and the group marks form them.
std::vector<std::vector<int>> RadioGroups(const DialogTemplate& dialog) {
    // A radio opens a new group when it has the group mark or when no group is open. A non-radio
    // control closes the open group only if it has the group mark itself. For example, a group box
    // marked as a group between two radios splits them.
    std::vector<std::vector<int>> groups;
    bool inGroup = false;
    for (const ControlTemplate& c : dialog.controls) {
        if (c.kind != ControlKind::RadioButton) {
            inGroup = inGroup && !(c.style & kGroup);
            continue;
        }
        if ((c.style & kGroup) || !inGroup) {
            groups.emplace_back();
            inGroup = true;
        }
        groups.back().push_back(c.id);
    }
    return groups;
}

// The first tab stop in template order, or nullptr when there is none.
const ControlTemplate* FirstTabStop(const DialogTemplate& dialog) {
    for (const ControlTemplate& c : dialog.controls) {
        if (c.style & kTabStop) {
            return &c;
        }
    }
    return nullptr;
}

// The controls must appear in this exact template order. Exit comes first even though it sits at
// the bottom right.
TEST(ManualCommandTemplate, ControlsInTemplateOrder) {
    const DialogTemplate& dialog = ManualCommandTemplate();
    EXPECT_EQ(dialog.id, 135);
    EXPECT_STREQ(dialog.caption, "Manual Command");
    EXPECT_STREQ(dialog.fontName, "MS Sans Serif");
    EXPECT_EQ(dialog.fontPointSize, 8);
    EXPECT_EQ(dialog.width, 212);
    EXPECT_EQ(dialog.height, 111);
    EXPECT_EQ(dialog.style,
              DialogStyle::kPopup | DialogStyle::kSystemMenu | DialogStyle::kModalFrame);

    const struct {
        int id;
        ControlKind kind;
        const char* text;
        int x, y, width, height;
        unsigned style;
    } expected[] = {
        {ManualCommandId::kExit, ControlKind::PushButton, "Exit", 155, 90, 50, 14, kTabStop},
        {-1, ControlKind::StaticText, "Transmission Message", 7, 16, 77, 8, 0},
        {-1, ControlKind::StaticText, "Received Message", 7, 51, 77, 8, 0},
        {ManualCommandId::kReceived, ControlKind::Edit, "", 7, 61, 110, 15,
         kReadOnly | kBorder | kTabStop | kUppercase | kAutoHScroll},
        {ManualCommandId::kSend, ControlKind::PushButton, "Send", 155, 16, 50, 13, kTabStop},
        {ManualCommandId::kRead, ControlKind::PushButton, "Read", 155, 36, 50, 13, kTabStop},
        {ManualCommandId::kTransmission, ControlKind::Edit, "", 7, 26, 110, 15,
         kBorder | kTabStop | kUppercase},
    };
    // Stops the test before the index loop can run past a shorter control list.
    ASSERT_EQ(dialog.controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ControlTemplate& c = dialog.controls[i];
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_STREQ(c.text, expected[i].text);
        EXPECT_EQ(c.x, expected[i].x);
        EXPECT_EQ(c.y, expected[i].y);
        EXPECT_EQ(c.width, expected[i].width);
        EXPECT_EQ(c.height, expected[i].height);
        EXPECT_EQ(c.style, expected[i].style);
    }
    EXPECT_EQ(FirstTabStop(dialog)->id, ManualCommandId::kExit);
}

// Each instance checks the template of one language, held by reference.
class CommandMenuTemplateTest : public ::testing::TestWithParam<TemplateLanguage> {
protected:
    const DialogTemplate& dialog = CommandMenuTemplate(GetParam());
};

TEST_P(CommandMenuTemplateTest, Frame) {
    // The lookup by id 138 and the direct accessor must return the same object.
    EXPECT_EQ(&dialog, FindDialogTemplate(138, GetParam()));
    EXPECT_EQ(dialog.id, 138);
    EXPECT_STREQ(dialog.caption, "Command Menu");
    EXPECT_STREQ(dialog.fontName, "MS Sans Serif");
    EXPECT_EQ(dialog.fontPointSize, 8);
    EXPECT_EQ(dialog.width, 272);
    EXPECT_EQ(dialog.height, 307);
    EXPECT_TRUE(dialog.style & DialogStyle::kPopup);
    EXPECT_TRUE(dialog.style & DialogStyle::kSystemMenu);
    EXPECT_TRUE(dialog.style & DialogStyle::kModalFrame);
    EXPECT_FALSE(dialog.style & DialogStyle::kChild);
}

// The area ids run in template order (COMMON, DSP, TG, AFE, DDR, INFO), not in numeric order.
// After the area group come the eight pages and the two modes.
TEST_P(CommandMenuTemplateTest, ThreeRadioGroupsInTemplateOrder) {
    EXPECT_EQ(RadioGroups(dialog),
              (std::vector<std::vector<int>>{{1108, 1110, 1109, 1112, 1111, 1123},
                                             {1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120},
                                             {1121, 1122}}));
    // Each group is reached by Tab at its first button.
    for (const ControlTemplate& c : dialog.controls) {
        // A radio has a tab stop exactly when it opens a group, and every radio sits at x 20.
        if (c.kind == ControlKind::RadioButton) {
            EXPECT_EQ(static_cast<bool>(c.style & kTabStop), static_cast<bool>(c.style & kGroup))
                << c.id;
            EXPECT_EQ(c.x, 20) << c.id;
        }
        if (c.kind == ControlKind::GroupBox) {
            EXPECT_TRUE(c.style & kCenter) << c.text;
        }
    }
}

// The area group comes first in the tab order; the dialog itself gives READ
// the focus at first.
TEST_P(CommandMenuTemplateTest, AreaThenReadAreTheFirstTabStopsAndNoButtonIsDefault) {
    // Collects the tab stops in template order, which is the order Tab visits them.
    std::vector<int> tabStops;
    for (const ControlTemplate& c : dialog.controls) {
        if (c.style & kTabStop) {
            tabStops.push_back(c.id);
        }
    }
    ASSERT_GE(tabStops.size(), 2u);
    // 1108 is the COMMON radio, the first button of the area group.
    EXPECT_EQ(tabStops[0], 1108);
    EXPECT_EQ(tabStops[1], CommandMenuId::kAllDataRead);
    for (const ControlTemplate& c : dialog.controls) {
        EXPECT_NE(c.kind, ControlKind::DefaultPushButton) << c.id;
    }
}

// Rows 0 to 15 form the left column and rows 16 to 31 the right one. The two columns share tops
// except at rows 6, 13 and 14, where the right column sits slightly higher (123, 242, 259 against
// 125, 243, 261).
TEST_P(CommandMenuTemplateTest, EveryRowHasItsFourControlsInPlace) {
    const int leftTops[] = {22,  38,  56,  74,  90,  107, 125, 141,
                            158, 174, 192, 210, 226, 243, 261, 277};
    const int rightTops[] = {22,  38,  56,  74,  90,  107, 123, 141,
                             158, 174, 192, 210, 226, 242, 259, 277};
    const unsigned boxStyle = kBorder | kTabStop | kRight | kUppercase | kAutoHScroll;
    for (int row = 0; row < kRowsPerPage; ++row) {
        SCOPED_TRACE(row);
        const bool left = row < 16;
        const int top = left ? leftTops[row] : rightTops[row - 16];
        const ControlTemplate* address = FindControl(dialog, CommandMenuId::AddressBox(row));
        const ControlTemplate* data = FindControl(dialog, CommandMenuId::DataBox(row));
        const ControlTemplate* write = FindControl(dialog, CommandMenuId::WriteButton(row));
        const ControlTemplate* read = FindControl(dialog, CommandMenuId::ReadButton(row));
        ASSERT_TRUE(address && data && write && read);
        // A row's four controls lie next to each other in the template as address, data, W and R.
        // This holds only because FindControl returns pointers into the same vector.
        EXPECT_EQ(write, data + 1);
        EXPECT_EQ(data, address + 1);
        EXPECT_EQ(read, write + 1);
        for (const ControlTemplate* box : {address, data}) {
            EXPECT_EQ(box->kind, ControlKind::Edit);
            EXPECT_EQ(box->style, boxStyle);
            EXPECT_EQ(box->width, 22);
            EXPECT_EQ(box->height, 13);
            EXPECT_EQ(box->y, top);
        }
        EXPECT_EQ(address->x, left ? 80 : 176);
        EXPECT_EQ(data->x, left ? 104 : 200);
        EXPECT_EQ(write->x, left ? 130 : 224);
        EXPECT_EQ(read->x, left ? 148 : 244);
        for (const ControlTemplate* button : {write, read}) {
            EXPECT_EQ(button->kind, ControlKind::PushButton);
            EXPECT_EQ(button->style, kTabStop);
            EXPECT_EQ(button->width, 16);
            EXPECT_EQ(button->height, 13);
            EXPECT_EQ(button->y, top);
        }
        EXPECT_STREQ(write->text, "W");
        EXPECT_STREQ(read->text, "R");
    }
}

// Ids must be unique, except -1, which labels and group boxes share.
TEST_P(CommandMenuTemplateTest, EveryIdTheLogicUsesIsThereWithItsKind) {
    std::set<int> ids;
    for (const ControlTemplate& c : dialog.controls) {
        if (c.id != -1) {
            EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id " << c.id;
        }
    }
    for (const AreaSpec& area : RegisterAreas()) {
        ASSERT_NE(FindControl(dialog, area.radioId), nullptr);
        EXPECT_EQ(FindControl(dialog, area.radioId)->kind, ControlKind::RadioButton);
    }
    for (int page = 0; page < kPageCount; ++page) {
        ASSERT_NE(FindControl(dialog, PageRadioId(page)), nullptr);
        EXPECT_EQ(FindControl(dialog, PageRadioId(page))->kind, ControlKind::RadioButton);
    }
    for (const RegisterMode mode : {RegisterMode::Fpga, RegisterMode::Eeprom}) {
        ASSERT_NE(FindControl(dialog, ModeRadioId(mode)), nullptr);
        EXPECT_EQ(FindControl(dialog, ModeRadioId(mode))->kind, ControlKind::RadioButton);
    }
    for (const int id : {CommandMenuId::kAllDataRead, CommandMenuId::kAllDataWrite}) {
        ASSERT_NE(FindControl(dialog, id), nullptr);
        EXPECT_EQ(FindControl(dialog, id)->kind, ControlKind::PushButton);
    }
    // 16 radios, 2 bulk buttons and 4 controls for each of the 32 rows.
    EXPECT_EQ(ids.size(), 16u + 2u + 4u * kRowsPerPage);
}

// The generated suffix names the language of each instance.
INSTANTIATE_TEST_SUITE_P(BothLanguages, CommandMenuTemplateTest,
                         ::testing::Values(TemplateLanguage::English, TemplateLanguage::Japanese),
                         [](const ::testing::TestParamInfo<TemplateLanguage>& info) {
                             return info.param == TemplateLanguage::English ? "English"
                                                                            : "Japanese";
                         });

// The controls without a row id, in template order, with their texts and places.
TEST(CommandMenuTemplate, LabelsOfBothLanguages) {
    const DialogTemplate& english = CommandMenuTemplate(TemplateLanguage::English);
    const DialogTemplate& japanese = CommandMenuTemplate(TemplateLanguage::Japanese);
    // Equal lengths let the two templates be compared position by position.
    ASSERT_EQ(english.controls.size(), japanese.controls.size());
    const struct {
        int id;
        ControlKind kind;
        const char* english;
        const char* japanese;
        int x, y, width, height;
    } fixed[] = {
        {-1, ControlKind::StaticText, "ADDRESS", "ｱﾄﾞﾚｽ", 72, 13, 32, 8},
        {-1, ControlKind::StaticText, "DATA", "ﾃﾞｰﾀ", 104, 13, 22, 8},
        {-1, ControlKind::GroupBox, "AREA", "ｴﾘｱ", 16, 48, 52, 85},
        {1108, ControlKind::RadioButton, "COMMON", "ｺﾓﾝ", 20, 56, 44, 10},
        {1110, ControlKind::RadioButton, "DSP", "DSP", 20, 69, 44, 10},
        {1109, ControlKind::RadioButton, "TG", "TG", 20, 80, 44, 10},
        {1112, ControlKind::RadioButton, "AFE", "AFE", 20, 93, 44, 10},
        {1111, ControlKind::RadioButton, "DDR", "DDR", 20, 104, 44, 10},
        {1123, ControlKind::RadioButton, "INFO", "INFO", 20, 117, 44, 10},
        {-1, ControlKind::GroupBox, "ALL DATA", "全ﾃﾞｰﾀ", 12, 246, 56, 51},
        {1151, ControlKind::PushButton, "READ", "読み出し", 20, 259, 36, 13},
        {1150, ControlKind::PushButton, "WRITE", "書き込み", 20, 277, 36, 13},
    };
    const struct {
        int id;
        ControlKind kind;
        const char* english;
        const char* japanese;
        int x, y, width, height;
    } tail[] = {
        {-1, ControlKind::StaticText, "ADDRESS", "ｱﾄﾞﾚｽ", 168, 13, 32, 8},
        {-1, ControlKind::StaticText, "DATA", "ﾃﾞｰﾀ", 200, 13, 22, 8},
        {-1, ControlKind::GroupBox, "ADDRESS", "ｱﾄﾞﾚｽ", 16, 138, 52, 106},
        {1113, ControlKind::RadioButton, "00-1F", "00-1F", 20, 146, 44, 10},
        {1114, ControlKind::RadioButton, "20-3F", "20-3F", 20, 158, 44, 10},
        {1115, ControlKind::RadioButton, "40-5F", "40-5F", 20, 170, 44, 10},
        {1116, ControlKind::RadioButton, "60-7F", "60-7F", 20, 181, 44, 10},
        {1117, ControlKind::RadioButton, "80-9F", "80-9F", 20, 192, 44, 10},
        {1118, ControlKind::RadioButton, "A0-BF", "A0-BF", 20, 205, 44, 10},
        {1119, ControlKind::RadioButton, "C0-DF", "C0-DF", 20, 216, 44, 10},
        {1120, ControlKind::RadioButton, "E0-FF", "E0-FF", 20, 229, 44, 10},
        {-1, ControlKind::GroupBox, "MODE", "ﾓｰﾄﾞ", 16, 6, 52, 38},
        {1121, ControlKind::RadioButton, "FPGA", "FPGA", 20, 18, 44, 10},
        {1122, ControlKind::RadioButton, "EEPROM", "EEPROM", 20, 30, 44, 10},
    };
    // The template is 12 fixed controls, then four controls for each of the 32 rows, then the 14
    // tail controls. The assertion below pins that layout, so the tail can be found by offset.
    const std::size_t rowControls = 4 * kRowsPerPage;
    ASSERT_EQ(english.controls.size(), std::size(fixed) + rowControls + std::size(tail));

    // Compares the English control at `index` with the expected id, kind and geometry, and both
    // texts. Japanese geometry is checked against English in the loop further down.
    const auto check = [&](std::size_t index, const auto& want) {
        SCOPED_TRACE(index);
        const ControlTemplate& e = english.controls[index];
        const ControlTemplate& j = japanese.controls[index];
        EXPECT_EQ(e.id, want.id);
        EXPECT_EQ(e.kind, want.kind);
        EXPECT_STREQ(e.text, want.english);
        EXPECT_STREQ(j.text, want.japanese);
        EXPECT_EQ(e.x, want.x);
        EXPECT_EQ(e.y, want.y);
        EXPECT_EQ(e.width, want.width);
        EXPECT_EQ(e.height, want.height);
    };
    for (std::size_t i = 0; i < std::size(fixed); ++i) {
        check(i, fixed[i]);
    }
    for (std::size_t i = 0; i < std::size(tail); ++i) {
        // The tail starts after the 12 fixed controls and the 128 row controls.
        check(std::size(fixed) + rowControls + i, tail[i]);
    }

    // Apart from the labels the two templates are the same.
    for (std::size_t i = 0; i < english.controls.size(); ++i) {
        const ControlTemplate& e = english.controls[i];
        const ControlTemplate& j = japanese.controls[i];
        EXPECT_EQ(e.id, j.id);
        EXPECT_EQ(e.kind, j.kind);
        EXPECT_EQ(e.style, j.style);
        EXPECT_EQ(e.x, j.x);
        EXPECT_EQ(e.y, j.y);
        EXPECT_EQ(e.width, j.width);
        EXPECT_EQ(e.height, j.height);
    }
    EXPECT_EQ(english.style, japanese.style);
}

} // namespace
