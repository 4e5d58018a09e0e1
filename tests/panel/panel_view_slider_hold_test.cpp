#include "dialog_template.h"
#include "notify_scroll_bar.h"
#include "panel_ids.h"
#include "panel_view_fixture.h"
#include "qt_prompts.h"
#include "template_dialog.h"
#include "widget_driving.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QStyle>
#include <ostream>

namespace {

using namespace PanelId;

// Where the mouse holds a slider when the write it asked for fails.
struct HoldCase {
    const char* name;
    QStyle::SubControl pressed; // arrow, trough or thumb
    int dragBy;                 // pixels the thumb is moved after the press; 0: none
};

void PrintTo(const HoldCase& c, std::ostream* out) {
    *out << c.name;
}

// A box that opens while the mouse holds a slider takes the input: the
// release lands on the box, never on the slider. The slider must still stop
// on its own, and show the stored value.
class PanelSliderHold : public PanelView {
protected:
    NotifyScrollBar* Gain() { return dynamic_cast<NotifyScrollBar*>(Form().Control(kGainSlider)); }

    static void Mouse(NotifyScrollBar* bar, QEvent::Type type, QPoint at) {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, bar->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }

    // One click on the right arrow, pressed and let go.
    void ClickRightArrow() {
        const QPoint arrow = widget_test::PartCentre(Gain(), QStyle::SC_ScrollBarAddLine);
        Mouse(Gain(), QEvent::MouseButtonPress, arrow);
        Mouse(Gain(), QEvent::MouseButtonRelease, arrow);
    }
};

class PanelSliderHoldTest : public PanelSliderHold, public testing::WithParamInterface<HoldCase> {};

TEST_P(PanelSliderHoldTest, FailedWriteEndsTheHoldAndNothingMovesAfterwards) {
    Open(0);
    NotifyScrollBar* gain = Gain();
    SetFaults([](FaultSet& f) { f.silent = true; });

    // The mouse goes down and stays down; the write it asks for times out
    // and its box is answered (the release went to the box meanwhile).
    QPoint at = widget_test::PartCentre(gain, GetParam().pressed);
    Mouse(gain, QEvent::MouseButtonPress, at);
    if (GetParam().dragBy != 0) {
        at += QPoint(GetParam().dragBy, 0);
        Mouse(gain, QEvent::MouseMove, at);
    }
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{kTimeOut});

    // The camera answers again; the bar's repeat would now write at once.
    SetFaults([](FaultSet&) {});
    ClearReceived();
    QTest::qWait(2000);
    EXPECT_TRUE(Received().empty()) << "the slider wrote by itself";
    EXPECT_EQ(BoxTexts().size(), 1u) << "one failed movement, one box";
    EXPECT_FALSE(gain->isSliderDown());
    EXPECT_EQ(gain->sliderPosition(), 0) << "the thumb shows the stored value";
    EXPECT_EQ(Form().ScrollPos(kGainSlider), 0);
    EXPECT_EQ(theCamera.GetValue(Param::Gain, false), 0);

    ClickRightArrow();
    QTest::qWait(700); // longer than the bar's first repeat delay
    EXPECT_EQ(Received(), std::vector<std::string>{Write(Param::Gain, 1)})
        << "the next click writes one step";
    EXPECT_EQ(gain->sliderPosition(), 1);
    EXPECT_EQ(Form().ScrollPos(kGainSlider), 1);
}

INSTANTIATE_TEST_SUITE_P(Where, PanelSliderHoldTest,
                         testing::Values(HoldCase{"Arrow", QStyle::SC_ScrollBarAddLine, 0},
                                         HoldCase{"Trough", QStyle::SC_ScrollBarAddPage, 0},
                                         HoldCase{"ThumbDrag", QStyle::SC_ScrollBarSlider, 30}),
                         [](const testing::TestParamInfo<HoldCase>& info) {
                             return std::string(info.param.name);
                         });

// The same with the real box: the release lands on it while it is open.
TEST_F(PanelSliderHold, ARealBoxEndsTheArrowsRepeat) {
    QtPrompts qtPrompts;
    Prompts* scripted = InstallPrompts(&qtPrompts);
    Open(0);
    SetFaults([](FaultSet& f) { f.nakFrames = 1000; });
    bool answered = false;
    widget_test::OnNextModal([&](QDialog& box) {
        SetFaults([](FaultSet&) {});
        QTest::keyClick(&box, Qt::Key_Return);
        answered = true;
    });
    Mouse(Gain(), QEvent::MouseButtonPress,
          widget_test::PartCentre(Gain(), QStyle::SC_ScrollBarAddLine));
    EXPECT_TRUE(answered);
    ClearReceived();
    QTest::qWait(1500);
    InstallPrompts(scripted);
    EXPECT_TRUE(Received().empty()) << "the arrow went on repeating after the box";
    EXPECT_EQ(Form().ScrollPos(kGainSlider), 0);
}

// A dialog that opens while the mouse holds an arrow (a shortcut, a timer)
// takes the input as a box does: the hand closes it and lets go, and the
// arrow has stopped with the dialog's opening.
TEST_F(PanelSliderHold, AModalDialogEndsTheArrowsRepeat) {
    Open(0);
    NotifyScrollBar* gain = Gain();
    TemplateDialog dialog(SerialPortTemplate());
    bool closed = false;
    QTimer::singleShot(0, [&] {
        // Open longer than the arrow's first repeat delay.
        QTimer::singleShot(800, &dialog, [&] {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            if (dialog.isVisible()) {
                dialog.EndDialog(99);
            }
        });
        dialog.DoModal();
        closed = true;
    });
    ClearReceived();
    const QPoint arrow = widget_test::PartCentre(gain, QStyle::SC_ScrollBarAddLine);
    Mouse(gain, QEvent::MouseButtonPress, arrow);
    QElapsedTimer waited;
    waited.start();
    while (!closed && waited.elapsed() < 5000) {
        QTest::qWait(10);
    }
    ASSERT_TRUE(closed);
    Mouse(gain, QEvent::MouseButtonRelease, arrow);
    QTest::qWait(1000);

    EXPECT_EQ(Received(), std::vector<std::string>{Write(Param::Gain, 1)})
        << "the arrow went on repeating under the dialog";
    EXPECT_FALSE(gain->isSliderDown());
    EXPECT_EQ(gain->sliderPosition(), 1) << "the thumb shows the stored value";
    EXPECT_EQ(theCamera.GetValue(Param::Gain, false), 1);
}

} // namespace
