/*
 * Drives the panel's slider scroll bars the way the mouse, the keyboard and slider actions do, and
 * checks what reaches the camera, the audit log, the value texts and the timing display. Bar finds
 * a control and casts it to NotifyScrollBar. DragTo moves the thumb through the slider's own down,
 * position and up calls, and DragByMouse sends real press, move and release events. Each test
 * opens the panel with Open, sometimes after seeding camera values, and may inject faults with
 * SetFaults before it acts. The partial-scan tests check the order in which START and WIDTH are
 * written so that together they never pass the last line.
 */
#include "audit_recording.h"
#include "notify_scroll_bar.h"
#include "panel_ids.h"
#include "panel_view_fixture.h"
#include "test_process.h"
#include "widget_driving.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <nlohmann/json.hpp>

namespace {

using namespace PanelId;

class PanelSliderTest : public PanelView {
protected:
    // The id must name a scroll bar, because the cast gives null for any other control.
    NotifyScrollBar* Bar(int id) { return dynamic_cast<NotifyScrollBar*>(Form().Control(id)); }

    // The thumb dragged to `position` and let go, as the mouse does it.
    void DragTo(int id, int position) {
        NotifyScrollBar* bar = Bar(id);
        // Holding the slider down while it moves, then letting go, gives both writes a drag makes:
        // one for the move and one more at the release. This is why the START test expects 1000 to
        // be written twice.
        bar->setSliderDown(true);
        bar->setSliderPosition(position);
        bar->setSliderDown(false);
    }

    void Mouse(NotifyScrollBar* bar, QEvent::Type type, QPoint at) {
        // A release reports no buttons still held. The event's own button is the left one, except
        // on moves, where it is NoButton.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, bar->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }

    // Presses the thumb, moves it right by each step in turn, lets it go.
    void DragByMouse(int id, std::initializer_list<int> steps) {
        NotifyScrollBar* bar = Bar(id);
        // Pressing at the thumb's centre grabs the thumb, so the press does not page in the
        // trough.
        QPoint at = widget_test::PartCentre(bar, QStyle::SC_ScrollBarSlider);
        Mouse(bar, QEvent::MouseButtonPress, at);
        for (int step : steps) {
            at += QPoint(step, 0);
            Mouse(bar, QEvent::MouseMove, at);
        }
        Mouse(bar, QEvent::MouseButtonRelease, at);
    }
};

TEST_F(PanelSliderTest, EverySliderWriteIsOneRecordOfTheAuditLog) {
    Open(0);
    ClearReceived();
    testproc::TempDir dir;
    const std::string log = dir / "audit.jsonl";
    {
        // The inner braces end the recording before the log file is read back.
        audittest::RecordingInto recording(log);
        DragTo(kGainSlider, 50);
    }
    const std::vector<std::string> lines = audittest::Lines(log);
    ASSERT_FALSE(lines.empty());
    // Each write is one record, so the log and the received writes must have the same count.
    EXPECT_EQ(lines.size(), Received().size()) << "one record a write";
    const auto record = nlohmann::json::parse(lines.back());
    EXPECT_EQ(record["action"], "parameter");
    EXPECT_EQ(record["parameters"][0]["name"], "GAIN");
    EXPECT_EQ(record["parameters"][0]["value"], 50);
    EXPECT_EQ(record["result"], "done");
}

TEST_F(PanelSliderTest, GainDragWritesAtEachMovementAndAtRelease) {
    Open(0);
    DragByMouse(kGainSlider, {20, 20});
    const std::vector<std::string> received = Received();
    // Two moves plus the release give three writes. The first move stops short of the final value,
    // so the first two writes differ.
    ASSERT_EQ(received.size(), 3u);
    const int value = theCamera.GetValue(Param::Gain, false);
    ASSERT_GT(value, 0);
    EXPECT_NE(received[0], received[1]);
    EXPECT_EQ(received[1], Write(Param::Gain, value));
    EXPECT_EQ(received[2], Write(Param::Gain, value)) << "the release writes once more";
    EXPECT_EQ(Form().ScrollPos(kGainSlider), value);
    // The text is the position times 0.04 printed with two decimals, for example 50 gives "2.00
    // dB".
    char text[32];
    std::snprintf(text, sizeof text, "%2.2f dB", value * 0.04);
    EXPECT_EQ(Form().Text(kGainText), text);
}

TEST_F(PanelSliderTest, RefusedWritesLeaveThumbAndTextWhereTheyWere) {
    Open(0);
    // Every frame is refused for the rest of the test.
    SetFaults([](FaultSet& f) { f.nakFrames = 1000; });
    DragByMouse(kGainSlider, {20, 20});
    // The first refusal ends the drag, so the second move writes nothing and no second box
    // appears.
    EXPECT_EQ(prompts.messages.size(), 1u) << "the first refused movement ends the drag";
    NotifyScrollBar* gain = Bar(kGainSlider);
    EXPECT_EQ(Form().ScrollPos(kGainSlider), 0);
    EXPECT_EQ(gain->sliderPosition(), 0);
    EXPECT_EQ(Form().Text(kGainText), "0.00 dB");

    prompts.messages.clear();
    // Black level is stored as 25, and the refused page step leaves both the slider and its text
    // there.
    Bar(kBlackLevelSlider)->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(Form().ScrollPos(kBlackLevelSlider), 25);
    EXPECT_EQ(Form().Text(kBlackLevelText), " 25 ");
    EXPECT_EQ(document.RefreshCount(), 0) << "a slider's failure refreshes nothing";
}

// Action steps go through triggerAction and Key steps are key presses. When expected is -1, the
// position and text must keep their earlier values.
struct ScrollStep {
    enum Kind { Action, Key } kind;
    int what;
    int expected; // the position afterwards; -1: nothing written
};

// Black level of model 0: 0 to 31, stored 25.
TEST_F(PanelSliderTest, ArrowsTroughAndKeysMoveByTheirStepsWithinTheRange) {
    Open(0);
    // Starting from 25 with a single step of 1 and a page step of 10: 25 goes to 26, then 36 is
    // capped at 31. A further add still writes 31. PageUp gives 21 and Left gives 20, while Home
    // and End write nothing. Two page subtractions give 10 and then 0, and a further subtraction
    // writes 0 again.
    const ScrollStep steps[] = {
        {ScrollStep::Action, QAbstractSlider::SliderSingleStepAdd, 26},
        {ScrollStep::Action, QAbstractSlider::SliderPageStepAdd, 31},
        {ScrollStep::Action, QAbstractSlider::SliderSingleStepAdd, 31},
        {ScrollStep::Key, Qt::Key_PageUp, 21},
        {ScrollStep::Key, Qt::Key_Left, 20},
        {ScrollStep::Key, Qt::Key_Home, -1},
        {ScrollStep::Key, Qt::Key_End, -1},
        {ScrollStep::Action, QAbstractSlider::SliderPageStepSub, 10},
        {ScrollStep::Action, QAbstractSlider::SliderPageStepSub, 0},
        {ScrollStep::Action, QAbstractSlider::SliderSingleStepSub, 0},
    };
    NotifyScrollBar* bar = Bar(kBlackLevelSlider);
    int position = 25;
    for (const ScrollStep& step : steps) {
        ClearReceived();
        if (step.kind == ScrollStep::Action) {
            bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(step.what));
        } else {
            QTest::keyClick(bar, static_cast<Qt::Key>(step.what));
        }
        if (step.expected < 0) {
            EXPECT_TRUE(Received().empty()) << step.what;
        } else {
            position = step.expected;
            EXPECT_EQ(Received(), std::vector<std::string>{Write(Param::BlackLevel, position)})
                << step.what;
        }
        EXPECT_EQ(Form().ScrollPos(kBlackLevelSlider), position) << step.what;
        EXPECT_EQ(Form().Text(kBlackLevelText), " " + std::to_string(position) + " ") << step.what;
    }
}

TEST_F(PanelSliderTest, VariableShutterShowsItsTime) {
    Open(0, true, [] { theCamera.SetValue(Param::ShutterSpeed, 255, false); });
    EXPECT_EQ(Form().Text(kVariableText), "1/15.01 sec");
    DragTo(kVariableSlider, 512);
    EXPECT_EQ(Form().Text(kVariableText), "1/1000.00 sec");
    EXPECT_EQ(Received().back(), Write(Param::ProgrammableShutter, 512));
}

// START and WIDTH together may not pass the last line: moving one first
// shrinks the other, then writes its own value.
TEST_F(PanelSliderTest, MovingStartPastTheLimitShrinksWidthFirst) {
    // With START moved to 1000, WIDTH becomes 1237 - 1000 = 237. Parameter 26 (WIDTH) is written
    // first, then 25 (START) for the move and again at the release.
    Open(0, true, [] { theCamera.SetValue(Param::PartialScan, 1, false); });
    DragTo(kStartSlider, 1000);
    EXPECT_EQ(Received(),
              (std::vector<std::string>{Write(26, 237), Write(25, 1000), Write(25, 1000)}));
    EXPECT_EQ(Form().ScrollPos(kWidthSlider), 237);
    EXPECT_EQ(Form().Text(kWidthText), " 237 ");
    EXPECT_EQ(Form().ScrollPos(kStartSlider), 1000);
    EXPECT_EQ(Form().Text(kStartText), " 1000 ");
    // The timing display follows the window: back porch 9 + 1000 / 13.
    EXPECT_EQ(Form().Text(kVBackPorch), " 85 ");
    EXPECT_EQ(Form().Text(kVActive), " 237 ");
    EXPECT_EQ(Form().Text(kVFrontPorch), " 4 ");
    EXPECT_EQ(Form().Text(kVTotal), " 329 ");
}

TEST_F(PanelSliderTest, MovingWidthPastTheLimitShrinksStartFirst) {
    Open(0, true, [] {
        theCamera.SetValue(Param::PartialScan, 1, false);
        theCamera.SetValue(Param::PartialStart, 600, false);
        theCamera.SetValue(Param::PartialWidth, 600, false);
    });
    // Since 600 + 800 passes 1237, START shrinks to 1237 - 800 = 437 and is written before WIDTH.
    DragTo(kWidthSlider, 800);
    EXPECT_EQ(Received(),
              (std::vector<std::string>{Write(25, 437), Write(26, 800), Write(26, 800)}));
    EXPECT_EQ(Form().Text(kStartText), " 437 ");
    EXPECT_EQ(Form().Text(kWidthText), " 800 ");
    EXPECT_EQ(Form().Text(kVActive), " 800 ");
}

TEST_F(PanelSliderTest, RefusedPartialMoveStillRefreshesTheTiming) {
    Open(0, true, [] {
        theCamera.SetValue(Param::PartialScan, 1, false);
        theCamera.SetValue(Param::PartialStart, 500, false);
        theCamera.SetValue(Param::PartialWidth, 100, false);
    });
    EXPECT_EQ(Form().Text(kVTotal), " 202 ");
    // Put a stale figure there: only a refresh after the refused move brings
    // the window's figure back.
    Form().SetText(kVTotal, "stale");
    // Four refused frames are expected to make the single write fail with one message.
    SetFaults([](FaultSet& f) { f.nakFrames = 4; });
    Bar(kStartSlider)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(Form().ScrollPos(kStartSlider), 500);
    // The thumb keeps 500, yet the total is recomputed, which replaces the stale text.
    EXPECT_EQ(Form().Text(kVTotal), " 202 ");
}

} // namespace
