/*
 * Tests TemplateForm, which builds Qt widgets from a dialog template, through its controls'
 * placement, kinds, states, radio groups, commands, scroll bars, up-down controls and edits.
 * Events raised by the form go to a RecordingEvents object set by Fixture::Show, whose recorded
 * commands, scrolls and deltas the tests compare, and whose answers and callbacks let a test
 * accept or refuse a change. MechanicsTemplate gives single controls for the mechanics, while
 * CommSelectTemplate supplies the real dialog with its radio groups. ScrollBarTest shows a form
 * over MechanicsTemplate with bar 10 ranged 0 to 100 at 50 before each test.
 */
#include "dialog_template.h"
#include "form_test_support.h"
#include "notify_scroll_bar.h"
#include "template_edit.h"
#include "template_form.h"
#include "up_down_control.h"
#include "widget_driving.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace ControlStyle;

// A small template of our own for the mechanics of single controls.
const DialogTemplate& MechanicsTemplate() {
    // Each control entry gives id, kind, text, then x, y, width and height in dialog units, then
    // style flags; the dialog entry gives id, caption, font, point size, width and height.
    static const DialogTemplate dialog{
        900,
        "Mechanics",
        "MS Sans Serif",
        8,
        200,
        120,
        DialogStyle::kPopup,
        {
            {10, ControlKind::HScrollBar, "", 10, 10, 100, 10, kTabStop},
            {11, ControlKind::VScrollBar, "", 150, 10, 10, 80, kTabStop},
            {20, ControlKind::Edit, "", 10, 30, 44, 14, kBorder | kRight | kAutoHScroll},
            {21, ControlKind::UpDown, "Spin1", 53, 30, 11, 14,
             kAlignRight | kAutoBuddy | kArrowKeys | kNoThousands},
            {22, ControlKind::Edit, "", 10, 50, 60, 14, kBorder | kTabStop | kUppercase},
            {23, ControlKind::Edit, "", 10, 70, 60, 14, kBorder | kReadOnly | kAutoHScroll},
            {24, ControlKind::StaticText, "hidden", 10, 90, 40, 8, kHidden},
            {-1, ControlKind::StaticText, "no id", 60, 90, 40, 8, kDisabled},
        }};
    return dialog;
}

struct Fixture : ::testing::Test {
    void Show(TemplateForm& form) {
        // Events are set before showing so that nothing raised while showing is missed.
        form.SetEvents(&events);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    RecordingEvents events;
};

int Round(double v) {
    // floor(v + 0.5) rounds halves up, so 10.5 becomes 11.
    return static_cast<int>(std::floor(v + 0.5));
}

TEST_F(Fixture, ControlsSitAtTheirTemplatePlacesInDialogUnits) {
    TemplateForm form(CommSelectTemplate());
    const DialogUnits& units = form.Units();
    ASSERT_GT(units.BaseX(), 0);
    ASSERT_GT(units.BaseY(), 0);
    // One horizontal dialog unit is a quarter of the base width and one vertical unit an eighth of
    // the base height.
    const double x = units.BaseX() / 4.0;
    const double y = units.BaseY() / 8.0;
    ASSERT_EQ(form.ControlCount(), CommSelectTemplate().controls.size());
    for (std::size_t i = 0; i < form.ControlCount(); ++i) {
        const ControlTemplate& c = CommSelectTemplate().controls[i];
        // Each edge is rounded on its own and the size is their difference; with x at 1.5, a
        // control at 7 with width 11 spans round(10.5) = 11 to round(27) = 27, so 16 pixels wide,
        // not round(16.5).
        const QRect expected(Round(c.x * x), Round(c.y * y),
                             Round((c.x + c.width) * x) - Round(c.x * x),
                             Round((c.y + c.height) * y) - Round(c.y * y));
        EXPECT_EQ(form.ControlAt(i)->geometry(), expected) << "control " << i << " id " << c.id;
    }
    EXPECT_EQ(form.sizeHint(), QSize(Round(318 * x), Round(165 * y)));
    // Windows' metrics: base units from the average letter width and the height.
    const QFontMetrics metrics(form.font());
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Averaging the 52 letters and rounding half up: 312 pixels gives 312 / 26 = 12, then (12 + 1)
    // / 2 = 6.
    EXPECT_EQ(units.BaseX(), (letters / 26 + 1) / 2);
    EXPECT_EQ(units.BaseY(), metrics.height());
}

TEST_F(Fixture, KindsBecomeTheirWidgets) {
    TemplateForm form(CommSelectTemplate());
    // 1119 is a radio shown as a checkable push button.
    EXPECT_TRUE(qobject_cast<QPushButton*>(form.Control(1119))->isCheckable());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(form.Control(1132)));
    EXPECT_TRUE(qobject_cast<QGroupBox*>(form.Control(1131)));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(form.Control(1110)));
    EXPECT_EQ(form.Text(1119), "COM 1");
    EXPECT_EQ(form.Text(1131), "Select Board Maker");
    EXPECT_EQ(form.Text(1113), ".dll");
    // Controls without an id are built too.
    ASSERT_NE(form.ControlAt(26), nullptr);
    EXPECT_EQ(form.IdOf(form.ControlAt(26)), -1);
    EXPECT_EQ(qobject_cast<QGroupBox*>(form.ControlAt(26))->title(), "CameraLink Board");
    // -1 marks a control without an id, so looking it up by id finds nothing, just like an id not
    // in the template.
    EXPECT_EQ(form.Control(-1), nullptr);
    EXPECT_EQ(form.Control(4242), nullptr);
}

TEST_F(Fixture, DisabledAndHiddenComeFromTheTemplate) {
    TemplateForm comm(CommSelectTemplate());
    // 1110, 2110 and 1113 are disabled in template 132 itself.
    EXPECT_FALSE(comm.IsEnabled(1110));
    EXPECT_FALSE(comm.IsEnabled(2110));
    EXPECT_FALSE(comm.IsEnabled(1113));
    EXPECT_TRUE(comm.IsEnabled(1132));
    TemplateForm form(MechanicsTemplate());
    Show(form);
    EXPECT_FALSE(form.IsShown(24));
    EXPECT_FALSE(form.Control(24)->isVisible());
    // Index 7 is the control without an id, so disabling by template must not depend on an id.
    EXPECT_FALSE(form.ControlAt(7)->isEnabled());
    form.Show(24);
    EXPECT_TRUE(form.Control(24)->isVisible());
    form.Enable(20, false);
    EXPECT_FALSE(form.IsEnabled(20));
}

TEST_F(Fixture, GroupBoxesLieBehindAndLetClicksThrough) {
    TemplateForm form(CommSelectTemplate());
    Show(form);
    QWidget* com1 = form.Control(1119);
    EXPECT_EQ(form.childAt(com1->geometry().center()), com1);
    QTest::mouseClick(com1, Qt::LeftButton);
    EXPECT_TRUE(form.IsChecked(1119));
    // The group box covers the buttons but passes mouse events on, so a click reaches the button
    // under it.
    EXPECT_TRUE(form.Control(1118)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Fixture, RadioGroupsFollowTheGroupMarkInTemplateOrder) {
    TemplateForm form(CommSelectTemplate());
    ASSERT_EQ(form.Groups().Count(), 3);
    // The port group holds COM 1 to COM 10 and then the four board makers, fourteen buttons in
    // template order, because only the next group mark starts a new group.
    const std::vector<int> portAndBoard{1119, 1120, 1121, 1122, 1123, 1124, 1125,
                                        1126, 1127, 1128, 1106, 1107, 1108, 1109};
    EXPECT_EQ(form.GroupIds(1109), portAndBoard);
    EXPECT_EQ(form.GroupIds(1133), (std::vector<int>{1132, 1133, 1134}));
    EXPECT_EQ(form.GroupIds(1145), (std::vector<int>{1139, 1140, 1141, 1142, 1143, 1144, 1145}));
    // The path box and "Browse" sit inside the port group without counting.
    ASSERT_TRUE(form.FindRadio(1109));
    // 1109 is the last of the fourteen, at index 13.
    EXPECT_EQ(form.FindRadio(1109)->index, 13);
    EXPECT_EQ(form.FindRadio(1106)->group, form.FindRadio(1119)->group);
    EXPECT_FALSE(form.FindRadio(1110));
    // 1111 is not a radio button, so it has no group.
    EXPECT_TRUE(form.GroupIds(1111).empty());

    EXPECT_EQ(form.CheckedIndex(1119), -1);
    // Index 11 is the second board maker, 1107, since 1106 comes right after the ten ports at
    // index 10.
    form.SetCheckedIndex(1119, 11);
    EXPECT_TRUE(form.IsChecked(1107));
    EXPECT_EQ(form.CheckedIndex(1128), 11);
    // Index 14 is past the last button, and setting it leaves no button in the group checked.
    form.SetCheckedIndex(1119, 14);
    EXPECT_EQ(form.CheckedIndex(1119), -1);
}

TEST_F(Fixture, AClickExcludesTheOthersOfItsGroupAcrossColumnsAndMakers) {
    TemplateForm form(CommSelectTemplate());
    Show(form);
    QTest::mouseClick(form.Control(1126), Qt::LeftButton); // COM 8, second column
    QTest::mouseClick(form.Control(1134), Qt::LeftButton); // another group
    EXPECT_TRUE(form.IsChecked(1126));
    QTest::mouseClick(form.Control(1108), Qt::LeftButton); // Matrix Vision
    EXPECT_FALSE(form.IsChecked(1126));
    EXPECT_TRUE(form.IsChecked(1108));
    EXPECT_TRUE(form.IsChecked(1134));
    // 12 is 1108's index in the port group; the click on 1134 did not touch it, being in another
    // group.
    EXPECT_EQ(form.CheckedIndex(1119), 12);
    // Each click sends its button's id with notification code 0.
    const std::vector<std::pair<int, int>> expected{{1126, 0}, {1134, 0}, {1108, 0}};
    EXPECT_EQ(events.commands, expected);
}

TEST_F(Fixture, AClickOnTheCheckedRadioStillSendsTheCommand) {
    for (const int id : {1119, 1132}) { // push-like and plain
        TemplateForm form(CommSelectTemplate());
        Show(form);
        events.commands.clear();
        QTest::mouseClick(form.Control(id), Qt::LeftButton);
        QTest::mouseClick(form.Control(id), Qt::LeftButton);
        EXPECT_TRUE(form.IsChecked(id)) << id;
        // A second click on an already checked button changes nothing but must still reach the
        // handler.
        EXPECT_EQ(events.commands, (std::vector<std::pair<int, int>>{{id, 0}, {id, 0}})) << id;
    }
}

TEST_F(Fixture, ArrowKeysSelectWithinTheGroupAndSendTheCommand) {
    TemplateForm form(CommSelectTemplate());
    Show(form);
    QTest::mouseClick(form.Control(1132), Qt::LeftButton);
    events.commands.clear();
    // Down moves both the check and the focus to the next button of the group.
    QTest::keyClick(form.Control(1132), Qt::Key_Down);
    EXPECT_TRUE(form.IsChecked(1133));
    EXPECT_FALSE(form.IsChecked(1132));
    EXPECT_TRUE(form.Control(1133)->hasFocus());
    QTest::keyClick(form.Control(1133), Qt::Key_Up);
    EXPECT_TRUE(form.IsChecked(1132));
    // Up from the first wraps to the last; disabled buttons are passed over.
    QTest::keyClick(form.Control(1132), Qt::Key_Up);
    EXPECT_TRUE(form.IsChecked(1134));
    // Disabling 1132 makes Right from the last button wrap past it to 1133.
    form.Enable(1132, false);
    QTest::keyClick(form.Control(1134), Qt::Key_Right);
    EXPECT_TRUE(form.IsChecked(1133));
    // From "COM10" the next of the port group is "Euresys".
    QTest::mouseClick(form.Control(1128), Qt::LeftButton);
    // 1128 is the tenth port and 1106 follows it in the same group, so the arrow keys cross from
    // the ports to the makers.
    QTest::keyClick(form.Control(1128), Qt::Key_Right);
    EXPECT_TRUE(form.IsChecked(1106));
    // Every move by key sends a command for the newly checked button, and the click on 1128 sends
    // one too.
    const std::vector<std::pair<int, int>> expected{{1133, 0}, {1132, 0}, {1134, 0},
                                                    {1133, 0}, {1128, 0}, {1106, 0}};
    EXPECT_EQ(events.commands, expected);
}

TEST_F(Fixture, PushButtonClicksAreCommandsAndAnswersComeBack) {
    TemplateForm form(CommSelectTemplate());
    Show(form);
    QTest::mouseClick(form.Control(1111), Qt::LeftButton);
    EXPECT_EQ(events.commands, (std::vector<std::pair<int, int>>{{1111, 0}}));
    events.commandAnswer = -1;
    // SendCommand passes id and code to the events and returns whatever commandAnswer says.
    EXPECT_EQ(form.SendCommand(1110, 0x8000), -1);
    EXPECT_EQ(events.commands.back(), (std::pair<int, int>{1110, 0x8000}));
    // A disabled button sends nothing.
    QTest::mouseClick(form.Control(2110), Qt::LeftButton);
    // Still two: the click and the SendCommand.
    EXPECT_EQ(events.commands.size(), 2u);
}

struct ScrollBarTest : Fixture {
    void SetUp() override {
        Show(form);
        bar = static_cast<NotifyScrollBar*>(form.Control(10));
        // Range and position are set after Show, and the scrolls they may raise are cleared so
        // each test starts with an empty record.
        form.SetScrollRange(10, 0, 100);
        form.SetScrollPos(10, 50);
        events.scrolls.clear();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // A move event carries no button of its own, only the held buttons, while press and
        // release name the left button.
        QMouseEvent event(type, at, bar->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
    TemplateForm form{MechanicsTemplate()};
    NotifyScrollBar* bar = nullptr;
};

TEST_F(ScrollBarTest, KeysReportTheirCodesAndMoveNothing) {
    bar->setFocus();
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Right, ScrollCode::kLineDown},    {Qt::Key_Left, ScrollCode::kLineUp},
        {Qt::Key_PageDown, ScrollCode::kPageDown}, {Qt::Key_PageUp, ScrollCode::kPageUp},
        {Qt::Key_Home, ScrollCode::kTop},          {Qt::Key_End, ScrollCode::kBottom}};
    for (const auto& [key, code] : keys) {
        events.scrolls.clear();
        QTest::keyClick(bar, key);
        // Each key reports one code followed by kEndScroll; with no handler the position stays 50
        // in the bar's value, its slider and the form's ScrollPos.
        EXPECT_EQ(events.ScrollCodes(), (std::vector<int>{code, ScrollCode::kEndScroll})) << key;
        // In each recorded scroll, element 3 is the control id and element 2 the position
        // reported.
        EXPECT_EQ(std::get<3>(events.scrolls.front()), 10);
        EXPECT_EQ(std::get<2>(events.scrolls.front()), 50);
        EXPECT_EQ(bar->Pos(), 50);
        EXPECT_EQ(bar->sliderPosition(), 50);
        EXPECT_EQ(form.ScrollPos(10), 50);
    }
}

TEST_F(ScrollBarTest, TheHandlerMovesIt) {
    events.onScroll = [&](int code, int position, int id) {
        if (code == ScrollCode::kLineDown) {
            // Only the handler moves the bar: it adds one to the position the key reported.
            form.SetScrollPos(id, position + 1);
        }
    };
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(form.ScrollPos(10), 51);
    EXPECT_EQ(bar->sliderPosition(), 51);
    // SetScrollPos keeps to the range.
    form.SetScrollPos(10, 500);
    // 500 is past the top of 0 to 100, so the position is kept at 100 and the range is left as
    // set.
    EXPECT_EQ(form.ScrollPos(10), 100);
    EXPECT_EQ(form.ScrollRange(10), (std::pair<int, int>{0, 100}));
}

TEST_F(ScrollBarTest, ArrowsAndTroughReportLineAndPage) {
    for (const auto& [part, code] : {std::pair{QStyle::SC_ScrollBarAddLine, ScrollCode::kLineDown},
                                     std::pair{QStyle::SC_ScrollBarSubLine, ScrollCode::kLineUp},
                                     std::pair{QStyle::SC_ScrollBarAddPage, ScrollCode::kPageDown},
                                     std::pair{QStyle::SC_ScrollBarSubPage, ScrollCode::kPageUp}}) {
        events.scrolls.clear();
        const QPoint at = widget_test::PartCentre(bar, part);
        // Pressing on an arrow or the trough reports one code, and the release ends the scroll;
        // the value does not move by itself.
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        EXPECT_EQ(events.ScrollCodes(), (std::vector<int>{code, ScrollCode::kEndScroll})) << part;
        EXPECT_EQ(bar->Pos(), 50);
        EXPECT_EQ(bar->sliderPosition(), 50);
    }
}

TEST_F(ScrollBarTest, RefusedDragLeavesTheThumbAtTheOldValue) {
    const QPoint start = widget_test::PartCentre(bar, QStyle::SC_ScrollBarSlider);
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(QEvent::MouseMove, start + QPoint(30, 0), Qt::LeftButton);
    ASSERT_FALSE(events.scrolls.empty());
    // Dragging reports kThumbTrack with the position under the thumb, more than 50 for a move of
    // 30 pixels right.
    EXPECT_EQ(std::get<1>(events.scrolls.back()), ScrollCode::kThumbTrack);
    const int tracked = std::get<2>(events.scrolls.back());
    EXPECT_GT(tracked, 50);
    Mouse(QEvent::MouseButtonRelease, start + QPoint(30, 0), Qt::NoButton);
    const auto codes = events.ScrollCodes();
    ASSERT_GE(codes.size(), 3u);
    // On release the last tracked position is reported as kThumbPosition before kEndScroll; this
    // uses the codes list's index on scrolls, which works because both have one element per
    // scroll.
    EXPECT_EQ(codes[codes.size() - 2], ScrollCode::kThumbPosition);
    EXPECT_EQ(std::get<2>(events.scrolls[codes.size() - 2]), tracked);
    EXPECT_EQ(codes.back(), ScrollCode::kEndScroll);
    // No handler accepted the drag, so the value, the stored position and the thumb all return to
    // 50.
    EXPECT_EQ(bar->Pos(), 50);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(bar->sliderPosition(), 50);
}

TEST_F(ScrollBarTest, AcceptedDragMovesToTheTrackedPosition) {
    events.onScroll = [&](int code, int position, int id) {
        if (code == ScrollCode::kThumbTrack || code == ScrollCode::kThumbPosition) {
            // Accepting means setting the reported position, both while tracking and at the end.
            form.SetScrollPos(id, position);
        }
    };
    const QPoint start = widget_test::PartCentre(bar, QStyle::SC_ScrollBarSlider);
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(QEvent::MouseMove, start + QPoint(30, 0), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, start + QPoint(30, 0), Qt::NoButton);
    // The first record is the thumb track from the move, so it holds the tracked position.
    const int tracked = std::get<2>(events.scrolls.front());
    EXPECT_GT(tracked, 50);
    EXPECT_EQ(form.ScrollPos(10), tracked);
    EXPECT_EQ(bar->sliderPosition(), tracked);
}

TEST_F(ScrollBarTest, VerticalBarsReportAsVertical) {
    // Bar 11 starts at the bottom of its new range, 1, and that is the position the key reports.
    form.SetScrollRange(11, 1, 10);
    auto* vertical = static_cast<NotifyScrollBar*>(form.Control(11));
    vertical->setFocus();
    QTest::keyClick(vertical, Qt::Key_Down);
    ASSERT_FALSE(events.scrolls.empty());
    // Element 0 tells a vertical bar, 'V', from a horizontal one.
    EXPECT_EQ(events.scrolls.front(), std::make_tuple('V', ScrollCode::kLineDown, 1, 11));
}

TEST_F(Fixture, UpDownAsksAndNeverTouchesItsBuddy) {
    TemplateForm form(MechanicsTemplate());
    Show(form);
    auto* upDown = static_cast<UpDownControl*>(form.Control(21));
    // The range is large enough that the buddy's seven digits never limit it here.
    form.SetUpDownRange(21, 0, 9999999);
    form.SetText(20, "0000005");
    // Aligned to the right end of its buddy, which gives way.
    EXPECT_EQ(upDown->geometry().right(), form.Units().Map(10, 30, 44, 14).right());
    EXPECT_LT(form.Control(20)->geometry().right(), upDown->geometry().left() + 2);

    QTest::mouseClick(upDown->UpButton(), Qt::LeftButton);
    // Each delta records the up-down's id, the position before the step and the step, here 21, 0
    // and +1.
    EXPECT_EQ(events.deltas, (std::vector<std::tuple<int, int, int>>{{21, 0, 1}}));
    EXPECT_EQ(form.UpDownPos(21), 1);
    // A non-zero answer refuses the step, so the down click leaves the position at 1.
    events.deltaAnswer = 1;
    QTest::mouseClick(upDown->DownButton(), Qt::LeftButton);
    EXPECT_EQ(events.deltas.back(), std::make_tuple(21, 1, -1));
    EXPECT_EQ(form.UpDownPos(21), 1);
    events.deltaAnswer = 0;
    // The buddy's arrow keys ask as well.
    QTest::keyClick(form.Control(20), Qt::Key_Up);
    QTest::keyClick(form.Control(20), Qt::Key_Down);
    QTest::keyClick(form.Control(20), Qt::Key_Down);
    // The three keys on the buddy add three deltas to the two clicks, and the buddy's text is left
    // as set.
    EXPECT_EQ(events.deltas.size(), 5u);
    EXPECT_EQ(std::get<2>(events.deltas[2]), 1);
    EXPECT_EQ(std::get<2>(events.deltas[3]), -1);
    EXPECT_EQ(form.UpDownPos(21), 0); // 1 + 1 - 1 - 1, kept at the bottom of the range
    EXPECT_EQ(form.Text(20), "0000005");
}

TEST_F(Fixture, UppercaseEditsConvertLettersTypedOrSet) {
    TemplateForm form(MechanicsTemplate());
    Show(form);
    // Typed letters are converted as they arrive, and digits pass unchanged.
    QTest::keyClicks(form.Control(22), "ab1c");
    EXPECT_EQ(form.Text(22), "AB1C");
    form.SetText(22, "xyz");
    EXPECT_EQ(form.Text(22), "XYZ");
    // Control 20 has no uppercase style, so its letters stay as typed, and its kRight style aligns
    // the text right.
    QTest::keyClicks(form.Control(20), "ab");
    EXPECT_EQ(form.Text(20), "ab");
    EXPECT_EQ(static_cast<QLineEdit*>(form.Control(20))->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_TRUE(static_cast<QLineEdit*>(form.Control(23))->isReadOnly());
}

TEST_F(Fixture, CharFilterSeesEveryTypedCharacter) {
    TemplateForm form(MechanicsTemplate());
    Show(form);
    std::vector<char32_t> seen;
    form.SetCharFilter(22, [&](char32_t c) {
        seen.push_back(c);
        // Returning false drops the character: 'x' and Return (13) are refused, everything else
        // passes.
        return c != U'x' && c != 13;
    });
    QTest::keyClicks(form.Control(22), "axb");
    QTest::keyClick(form.Control(22), Qt::Key_Backspace);
    QTest::keyClick(form.Control(22), Qt::Key_Return);
    // The filter sees the characters as typed, lowercase 'a' and 'b', and also Backspace (8) and
    // Return (13).
    EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'x', U'b', 8, 13}));
    // "ab" is stored as "AB" by the uppercase style, and Backspace removes the B.
    EXPECT_EQ(form.Text(22), "A");
}

TEST_F(Fixture, EditWithoutAutoScrollTakesOnlyWhatFits) {
    TemplateForm form(ManualCommandTemplate());
    // Template 135 may have no control 1112; the test is skipped rather than failed then.
    if (!form.Control(1112)) {
        GTEST_SKIP() << "template 135 not filled yet";
    }
    form.show();
    auto* edit = static_cast<TemplateEdit*>(form.Control(1112));
    // Sixty wide letters are more than the edit shows, and without auto-scroll it keeps only as
    // many as fit.
    QTest::keyClicks(edit, QString(60, QLatin1Char('w')));
    const QString text = edit->text();
    EXPECT_GT(text.size(), 3);
    EXPECT_LT(text.size(), 60);
    EXPECT_TRUE(edit->Fits(text));
    // Fits must refuse one more wide letter, so the kept text fills the edit as far as it can.
    EXPECT_FALSE(edit->Fits(text + QLatin1Char('W')));
}

} // namespace
