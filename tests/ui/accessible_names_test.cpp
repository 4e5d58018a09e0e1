// How a template's controls are named for screen readers, on a small template
// that has each arrangement once: labels above and at the left, a label in
// another group box, nested group boxes, mnemonics and padded texts.
#include "accessible_names.h"

#include <gtest/gtest.h>

namespace {

using K = ControlKind;

// Builds the shared template once, on first call, and returns that same object on every later
// call. The test rows refer to its controls by position, so reordering the entries changes what
// each row checks.
const DialogTemplate& Sample() {
    static const DialogTemplate dialog{1,
                                       "Sample",
                                       "MS Sans Serif",
                                       8,
                                       300,
                                       200,
                                       0,
                                       {
                                           {-1, K::GroupBox, "OUTER", 0, 0, 140, 100, 0},       // 0
                                           {-1, K::GroupBox, "&INNER", 5, 10, 100, 80, 0},      // 1
                                           {10, K::RadioButton, " O&N ", 10, 20, 40, 10, 0},    // 2
                                           {-1, K::StaticText, "Level", 10, 40, 40, 8, 0},      // 3
                                           {11, K::HScrollBar, "", 10, 50, 80, 10, 0},          // 4
                                           {-1, K::StaticText, "Far label", 150, 10, 40, 8, 0}, // 5
                                           {12, K::Edit, "", 150, 30, 60, 12, 0},               // 6
                                           {-1, K::StaticText, "Speed:", 150, 60, 30, 8, 0},    // 7
                                           {13, K::Edit, "", 185, 58, 40, 12, 0},               // 8
                                           {14, K::PushButton, "&Apply", 150, 150, 40, 14, 0},  // 9
                                           {-1, K::GroupBox, "BOX", 200, 100, 90, 60, 0},   // 10
                                           {15, K::Edit, "", 210, 120, 60, 12, 0},          // 11
                                           {16, K::CheckBox, "Loose", 150, 180, 40, 10, 0}, // 12
                                           {17, K::UpDown, "Spin1", 270, 120, 10, 12, 0},   // 13
                                       }};
    return dialog;
}

// One row per arrangement: the test name, the control's position in Sample()'s control list (the
// trailing numbers there), and the name expected for it.
struct NameCase {
    const char* name;
    std::size_t index;
    const char* expected;
};

// gtest prints a parameter through this overload in failure messages. Printing only the name keeps
// the output readable instead of a raw byte dump of the struct.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

// A worked example is index 2, " O&N ". It sits inside INNER, which sits inside OUTER, so the
// group texts come outermost first with the mnemonic '&' dropped. Then a colon and the button's
// own text, trimmed of padding, give "OUTER INNER: ON". Index 13 expects "BOX", the same result as
// the edit at index 11 in that group.
const NameCase kCases[] = {
    {"RadioCarriesItsGroupsOutermostFirst", 2, "OUTER INNER: ON"},
    {"SliderTakesTheLabelAboveIt", 4, "Level"},
    {"EditTakesTheNearestLabelAboveIt", 6, "Far label"},
    {"EditTakesTheLabelAtItsLeft", 8, "Speed:"},
    {"PushButtonIsItsTextWithoutTheMnemonic", 9, "Apply"},
    {"EditWithoutALabelInItsGroupTakesTheGroup", 11, "BOX"},
    {"CheckBoxOutsideAnyGroupIsItsText", 12, "Loose"},
    {"UpDownIsNamedLikeAnEdit", 13, "BOX"},
};

class AccessibleNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(AccessibleNameTest, NameFromTheTemplate) {
    // The names are computed for the whole template on each run. This check reads just one of
    // them.
    const std::vector<std::string> names = AccessibleNames(Sample());
    // There is one name for every control, labels and group boxes included, so a row's index picks
    // the same control in both lists.
    ASSERT_EQ(names.size(), Sample().controls.size());
    EXPECT_EQ(names[GetParam().index], GetParam().expected);
}

// The fourth argument names each instance after the row, so a failure reads as the arrangement.
// gtest accepts only letters, digits and underscores there, which these names keep to.
INSTANTIATE_TEST_SUITE_P(Arrangements, AccessibleNameTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(AccessibleName, FollowsAButtonsNewText) {
    // A new text keeps the control's group prefix: index 2 with "OFF" gives "OUTER INNER: OFF". A
    // mnemonic in the new text is stripped as well, so "&Undo" becomes "Undo".
    EXPECT_EQ(AccessibleName(Sample(), 2, "OFF"), "OUTER INNER: OFF");
    EXPECT_EQ(AccessibleName(Sample(), 9, "&Undo"), "Undo");
}

} // namespace
