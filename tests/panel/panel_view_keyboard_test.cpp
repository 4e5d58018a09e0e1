// The panel from the keyboard and through a screen reader: Tab reaches every
// control, a focused slider moves by its keys with one camera write for each
// key press, and every control has a name of its own.
#include "camera_activity.h"
#include "keyboard_and_reader.h"
#include "notify_scroll_bar.h"
#include "panel_ids.h"
#include "panel_view_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>

namespace {

using namespace PanelId;

class PanelKeyboardTest : public PanelView {
protected:
    // The panel in an active window with the focus on `id`, as after a
    // click; nothing the camera received so far counts.
    void Focus(int id) {
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        Form().Control(id)->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), Form().Control(id));
        ClearReceived();
    }

    std::vector<int> Ids(const std::vector<QWidget*>& widgets) {
        std::vector<int> ids;
        for (QWidget* widget : widgets) {
            ids.push_back(Form().IdOf(widget));
        }
        return ids;
    }

    // A key press held down: the first press and `repeats` repeats
    // `intervalMs` apart, then the release. `queued`: all of them queued
    // before the panel gets to them, as the window system queues them while
    // the panel waits for the camera; else each arrives on its time. As
    // with an accessibility bridge listening, no event carries a time stamp.
    void HoldKey(int id, Qt::Key key, int repeats, int intervalMs, bool queued) {
        QWidget* slider = Form().Control(id);
        for (int press = 0; press <= repeats; ++press) {
            auto* event =
                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), press > 0);
            event->setTimestamp(0);
            QCoreApplication::postEvent(slider, event);
            if (!queued) {
                RunFor(intervalMs);
            }
        }
        auto* release = new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier);
        release->setTimestamp(0);
        QCoreApplication::postEvent(slider, release);
        QCoreApplication::sendPostedEvents(slider);
    }

    // Runs the event loop for `ms`, going idle in between as the program's does.
    static void RunFor(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// Model 4 with the variable shutter and partial scanning on, so that all five
// sliders are enabled; the groups the model greys out are passed over. Each
// radio group is entered at its checked button.
TEST_F(PanelKeyboardTest, TabReachesEveryEnabledControlInTemplateOrderAndShiftTabGoesBack) {
    Open(4, true, [] {
        theCamera.SetValue(Param::ShutterSpeed, 255, false);
        theCamera.SetValue(Param::PartialScan, 1, false);
        theCamera.SetValue(Param::DataBit, 1, false);
    });
    Focus(kTriggerOff);
    const std::vector<int> expected = {kShutterVariable,
                                       kVariableSlider,
                                       kPartialOn,
                                       kStartSlider,
                                       kWidthSlider,
                                       1177,
                                       1157,
                                       1178,
                                       1180,
                                       kGainSlider,
                                       kBlackLevelSlider,
                                       kTriggerOff};
    EXPECT_EQ(Ids(keyboard_test::TabCycle()), expected);
    std::vector<int> backwards(expected.rbegin() + 1, expected.rend());
    backwards.push_back(kTriggerOff);
    EXPECT_EQ(Ids(keyboard_test::TabCycle(true)), backwards);
    EXPECT_TRUE(Received().empty()) << "moving the focus writes nothing";
}

// A keyboard user sees which slider the keys move: the focused slider looks
// different from itself unfocused.
TEST_F(PanelKeyboardTest, FocusedSliderShowsItsFocus) {
    Open(0);
    Focus(kTriggerOff);
    QWidget* slider = Form().Control(kGainSlider);
    const QImage unfocused = slider->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), slider);
    const QImage focused = slider->grab().toImage();
    EXPECT_NE(focused, unfocused);
}

struct SliderKeyCase {
    const char* name;
    int sliderId;
    Qt::Key key;
    std::function<void()> before;            // the stored values the panel starts from
    std::vector<std::pair<int, int>> writes; // (parameter, value) in the order written
};

void PrintTo(const SliderKeyCase& c, std::ostream* out) {
    *out << c.name;
}

void VariableShutterAt(int value) {
    theCamera.SetValue(Param::ShutterSpeed, 255, false);
    theCamera.SetValue(Param::ProgrammableShutter, value, false);
}

void PartialWindow(int start, int width) {
    theCamera.SetValue(Param::PartialScan, 1, false);
    theCamera.SetValue(Param::PartialStart, start, false);
    theCamera.SetValue(Param::PartialWidth, width, false);
}

const SliderKeyCase kSliderKeys[] = {
    {"GainRightIsTheRightArrow",
     kGainSlider,
     Qt::Key_Right,
     [] { theCamera.SetValue(Param::Gain, 100, false); },
     {{Param::Gain, 101}}},
    {"GainLeftIsTheLeftArrow",
     kGainSlider,
     Qt::Key_Left,
     [] { theCamera.SetValue(Param::Gain, 100, false); },
     {{Param::Gain, 99}}},
    {"GainUpIsTheLeftArrow",
     kGainSlider,
     Qt::Key_Up,
     [] { theCamera.SetValue(Param::Gain, 100, false); },
     {{Param::Gain, 99}}},
    {"GainPageDownIsATroughClick",
     kGainSlider,
     Qt::Key_PageDown,
     [] { theCamera.SetValue(Param::Gain, 100, false); },
     {{Param::Gain, 110}}},
    {"GainLeftAtTheEndStaysThere",
     kGainSlider,
     Qt::Key_Left,
     [] { theCamera.SetValue(Param::Gain, 0, false); },
     {{Param::Gain, 0}}},
    {"BlackLevelPageUp",
     kBlackLevelSlider,
     Qt::Key_PageUp,
     [] { theCamera.SetValue(Param::BlackLevel, 25, false); },
     {{Param::BlackLevel, 15}}},
    {"VariableShutterPageDown",
     kVariableSlider,
     Qt::Key_PageDown,
     [] { VariableShutterAt(512); },
     {{Param::ProgrammableShutter, 522}}},
    {"StartDownIsTheLowerArrow",
     kStartSlider,
     Qt::Key_Down,
     [] { PartialWindow(100, 100); },
     {{Param::PartialStart, 101}}},
    {"WidthPageDownPastTheLastLineShrinksStartFirst",
     kWidthSlider,
     Qt::Key_PageDown,
     [] { PartialWindow(630, 600); },
     {{Param::PartialStart, 627}, {Param::PartialWidth, 610}}},
};

class PanelSliderKeyTest : public PanelKeyboardTest,
                           public testing::WithParamInterface<SliderKeyCase> {};

// The same writes, texts and coupling as the slider's arrows and trough under
// the mouse, one key press at a time.
TEST_P(PanelSliderKeyTest, OneKeyPressWritesOnceAndMovesTheThumb) {
    const SliderKeyCase& c = GetParam();
    Open(0, true, c.before);
    Focus(c.sliderId);
    QTest::keyClick(QApplication::focusWidget(), c.key);
    std::vector<std::string> expected;
    for (const auto& [parameter, value] : c.writes) {
        expected.push_back(Write(parameter, value));
    }
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(Form().ScrollPos(c.sliderId), c.writes.back().second);
    EXPECT_TRUE(BoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, PanelSliderKeyTest, testing::ValuesIn(kSliderKeys),
                         [](const testing::TestParamInfo<SliderKeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PanelKeyboardTest, KeyAndMouseShowTheSameGainText) {
    Open(0, true, [] { theCamera.SetValue(Param::Gain, 100, false); });
    Focus(kGainSlider);
    QTest::keyClick(Form().Control(kGainSlider), Qt::Key_Right);
    EXPECT_EQ(Form().Text(kGainText), "4.04 dB");
    // The slider's right arrow, clicked, takes the next step the same way.
    auto* bar = static_cast<NotifyScrollBar*>(Form().Control(kGainSlider));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_EQ(Form().Text(kGainText), "4.08 dB");
    EXPECT_EQ(Received(),
              (std::vector<std::string>{Write(Param::Gain, 101), Write(Param::Gain, 102)}));
}

// A held key against a camera at 9600 baud, the camera's transfers run
// beside an event loop as in the program: the repeats that queued up while a
// write was under way are dropped, so the writes stop with the key; repeats
// that come slower than the camera answers each write.
struct HeldKeyCase {
    const char* name;
    int repeats;
    int intervalMs;
    bool queued;
    bool everyRepeatWrites;
};

void PrintTo(const HeldKeyCase& c, std::ostream* out) {
    *out << c.name;
}

const HeldKeyCase kHeldKeys[] = {
    {"RepeatsFasterThanTheCameraAreThinnedOut", 30, 2, true, false},
    {"RepeatsSlowerThanTheCameraEachWrite", 5, 300, false, true},
};

class PanelHeldKeyTest : public PanelKeyboardTest,
                         public testing::WithParamInterface<HeldKeyCase> {};

TEST_P(PanelHeldKeyTest, WritesNeverRunAheadOfTheCamera) {
    const HeldKeyCase& c = GetParam();
    Open(0, true, [] { theCamera.SetValue(Param::Gain, 100, false); });
    SetFaults([](FaultSet& f) { f.paceBaud = 9600; });
    Focus(kGainSlider);
    CancelSignal cancel;
    CameraActivity activity(cancel);
    theCamera.SetCallRunner(&activity);
    HoldKey(kGainSlider, Qt::Key_Right, c.repeats, c.intervalMs, c.queued);
    theCamera.SetCallRunner(nullptr);
    const std::vector<std::string> received = Received();
    ASSERT_FALSE(received.empty());
    // Every write acted on moved one step on from the last one.
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i], Write(Param::Gain, 101 + static_cast<int>(i))) << i;
    }
    if (c.everyRepeatWrites) {
        EXPECT_EQ(received.size(), static_cast<std::size_t>(c.repeats + 1));
    } else {
        // One exchange at 9600 baud takes well over 2 ms, so at most one
        // write for every few repeats, and the first press always writes.
        EXPECT_LT(received.size(), static_cast<std::size_t>(c.repeats / 3));
        EXPECT_GE(received.size(), 1u);
    }
    EXPECT_EQ(Form().ScrollPos(kGainSlider), 100 + static_cast<int>(received.size()));
}

INSTANTIATE_TEST_SUITE_P(HeldKeys, PanelHeldKeyTest, testing::ValuesIn(kHeldKeys),
                         [](const testing::TestParamInfo<HeldKeyCase>& info) {
                             return std::string(info.param.name);
                         });

// What a screen reader finds on the panel: every control named, no name
// twice, the sliders after their labels and the buttons after their groups.
TEST_F(PanelKeyboardTest, ScreenReaderFindsEveryControlNamedOnce) {
    for (const int model : {0, 4}) {
        SCOPED_TRACE(model);
        Open(model, true, [] {
            theCamera.SetValue(Param::ShutterSpeed, 255, false);
            theCamera.SetValue(Param::PartialScan, 1, false);
        });
        const auto controls = keyboard_test::OperableControls(view.get());
        ASSERT_GT(controls.size(), 30u);
        for (const auto& control : controls) {
            EXPECT_FALSE(control.name.empty())
                << Form().IdOf(qobject_cast<QWidget*>(control.object));
        }
        EXPECT_TRUE(keyboard_test::DuplicateNames(controls).empty());
        const std::vector<std::pair<int, const char*>> named = {
            {kGainSlider, "GAIN"},
            {kBlackLevelSlider, "BLACK LEVEL"},
            {kVariableSlider, "Variable Value"},
            {kStartSlider, "START"},
            {kWidthSlider, "WIDTH"},
            {kTriggerOff, "TRIGGER MODE: OFF"},
            {1015, "PARTIAL SCAN: OFF"},
            {1176, "DATA BIT: 8bit"},
        };
        for (const auto& [id, name] : named) {
            EXPECT_EQ(Form().Control(id)->accessibleName().toStdString(), name) << id;
        }
        document.RemoveView(view.get());
        view.reset();
        theCamera.Close();
        camera.reset();
    }
}

} // namespace
