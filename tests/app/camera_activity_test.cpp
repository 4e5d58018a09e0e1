// Camera work with the window alive: the window paints while a transfer
// waits, operator input is held back, a busy cursor and, for long work, a
// progress bar show, and Stop (Esc or its button) ends the operation at once.
#include "app_fixture.h"
#include "camera_activity.h"
#include "command_menu_dlg.h"
#include "command_menu_model.h"
#include "service_control_ids.h"
#include "widget_driving.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <ostream>
#include <regex>

namespace {

using namespace app_test;

constexpr int kReadFromCamera = 32773;

class CameraActivityTest : public AppTest {
protected:
    QProgressBar* Bar() { return Frame().StatusPanes().findChild<QProgressBar*>(); }
    QPushButton* StopButton() { return Frame().StatusPanes().findChild<QPushButton*>(); }
    void SetFaults(const std::function<void(FaultSet&)>& change) {
        FaultSet faults;
        change(faults);
        camera->SetFaults(faults);
    }
};

// How the operator stops a Read From Camera that waits on the camera.
struct StopCase {
    const char* name;
    bool silent;     // else every answer comes late
    bool withButton; // else Esc
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class StopTest : public CameraActivityTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, ReadFromCameraPaintsShowsItsProgressAndStopsAtOnce) {
    StartOnCom1();
    RunUntilIdle();
    const StopCase& c = GetParam();
    SetFaults([&c](FaultSet& f) {
        f.silent = c.silent;
        f.delayMs = c.silent ? 0 : 150;
    });
    widget_test::PaintCounter painted;
    Frame().installEventFilter(&painted);

    std::string statusWhileWaiting;
    bool busyCursor = false;
    bool stopShown = false;
    int paintsAfterResize = 0;
    QElapsedTimer sinceStop;
    QTimer::singleShot(500, [&] {
        statusWhileWaiting = StatusText();
        busyCursor = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        stopShown = StopButton() && StopButton()->isVisible();
        painted.paints = 0;
        Frame().resize(Frame().size() + QSize(20, 10));
    });
    QTimer::singleShot(900, [&] {
        paintsAfterResize = painted.paints;
        sinceStop.start();
        if (c.withButton) {
            ASSERT_NE(StopButton(), nullptr);
            QTest::mouseClick(StopButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(&Frame(), Qt::Key_Escape);
        }
    });
    ASSERT_TRUE(Frame().RouteCommand(kReadFromCamera));
    const qint64 stopTook = sinceStop.elapsed();

    EXPECT_TRUE(sinceStop.isValid()) << "the read ended before it was stopped";
    EXPECT_LT(stopTook, 400) << "the wait under way ends at once (100 ms, with room for a "
                                "loaded machine)";
    EXPECT_GT(paintsAfterResize, 0) << "the window did not paint while the camera was waited for";
    EXPECT_TRUE(busyCursor);
    EXPECT_TRUE(stopShown);
    EXPECT_EQ(statusWhileWaiting.rfind("Uploading ", 0), 0u) << statusWhileWaiting;
    EXPECT_TRUE(prompts.messages.empty()) << "a stop is no failure";
    EXPECT_EQ(StatusText(), "Stopped.");

    const std::size_t sent = Received().size();
    RunUntilIdle();
    QTest::qWait(1000);
    EXPECT_EQ(Received().size(), sent) << "something was sent after the stop";
    EXPECT_EQ(StatusText(), "Stopped.") << "idle time does not take the stop's text away";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next operation works as ever.
    SetFaults([](FaultSet&) {});
    camera->ClearReceived();
    ASSERT_TRUE(Frame().RouteCommand(kReadFromCamera));
    EXPECT_EQ(Received(), traffic::ReadAll(theCamera));
    EXPECT_TRUE(prompts.messages.empty());
    RunUntilIdle();
    EXPECT_EQ(StatusText(), "Ready");
}

INSTANTIATE_TEST_SUITE_P(How, StopTest,
                         testing::Values(StopCase{"SilentCameraByEscape", true, false},
                                         StopCase{"SilentCameraByButton", true, true},
                                         StopCase{"SlowCameraByEscape", false, false}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CameraActivityTest, LongWorkShowsItsProgressAndAQuickClickShowsNothing) {
    StartOnCom1();
    RunUntilIdle();
    SetFaults([](FaultSet& f) { f.delayMs = 15; });
    std::string barText;
    std::string barName;
    QTimer::singleShot(800, [&] {
        if (Bar() && Bar()->isVisible()) {
            barText = Bar()->text().toStdString();
            barName = QAccessible::queryAccessibleInterface(Bar())
                          ->text(QAccessible::Name)
                          .toStdString();
        }
    });
    ASSERT_TRUE(Frame().RouteCommand(kReadFromCamera));
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(barText, parts, std::regex("([0-9]+) of ([0-9]+)"))) << barText;
    EXPECT_GT(std::stoi(parts[1]), 0);
    EXPECT_EQ(std::stoi(parts[2]), static_cast<int>(traffic::ReadAll(theCamera).size()));
    EXPECT_EQ(barName, "Transfer progress") << "a screen reader names the bar";
    RunUntilIdle();
    EXPECT_FALSE(Bar()->isVisible()) << "the bar goes with the operation";

    SetFaults([](FaultSet&) {});
    struct ShowWatch : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            shown = shown || event->type() == QEvent::Show;
            return false;
        }
        bool shown = false;
    } watch;
    Bar()->installEventFilter(&watch);
    StopButton()->installEventFilter(&watch);
    Click(View().Form().Control(1177));
    RunUntilIdle();
    EXPECT_EQ(Received().size(), 1u + traffic::ReadAll(theCamera).size());
    EXPECT_FALSE(watch.shown) << "a quick click flashed the progress controls";
}

// Input held back while a transfer waits: a click on another control and a
// key do nothing, during the operation or after it.
TEST_F(CameraActivityTest, InputWhileWaitingIsHeldBack) {
    StartOnCom1();
    RunUntilIdle();
    SetFaults([](FaultSet& f) { f.delayMs = 20; });
    const int other = View().Form().IsChecked(1177) ? 1176 : 1177;
    QTimer::singleShot(300, [&] {
        Click(View().Form().Control(other));
        QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
    });
    camera->ClearReceived();
    ASSERT_TRUE(Frame().RouteCommand(kReadFromCamera));
    RunUntilIdle();
    EXPECT_EQ(Received(), traffic::ReadAll(theCamera)) << "nothing else reached the camera";
    EXPECT_FALSE(View().Form().IsChecked(other));
    EXPECT_TRUE(prompts.filePrompts.empty()) << "Ctrl+O opened a prompt";
}

// A real mouse click on Stop reaches the program through the top-level
// window, as the window system delivers it, against a camera paced at 9600
// baud: the read stops at once, and the other input stays held back.
TEST_F(CameraActivityTest, AClickOnStopThroughTheWindowStops) {
    StartOnCom1();
    RunUntilIdle();
    SetFaults([](FaultSet& f) { f.paceBaud = 9600; });
    camera->ClearReceived();
    QWindow* window = Frame().windowHandle();
    ASSERT_NE(window, nullptr);
    auto inWindow = [&](QWidget* widget) {
        return widget->mapTo(&Frame(), widget->rect().center());
    };
    std::size_t sentAtClick = 0;
    int gainAtClick = 0;
    bool stopShown = false;
    QTimer::singleShot(800, [&] {
        stopShown = StopButton() && StopButton()->isVisible();
        if (!stopShown) {
            return;
        }
        // A click elsewhere in the window is still held back.
        QWidget* gain = View().Form().Control(1024);
        gainAtClick = View().Form().ScrollPos(1024);
        const QPoint arrow = gain->mapTo(
            &Frame(), widget_test::PartCentre(qobject_cast<QScrollBar*>(gain),
                                              QStyle::SC_ScrollBarAddLine));
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, arrow);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, arrow);
        sentAtClick = Received().size();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow(StopButton()));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow(StopButton()));
    });
    ASSERT_TRUE(Frame().RouteCommand(kReadFromCamera));
    RunUntilIdle();

    ASSERT_TRUE(stopShown);
    EXPECT_EQ(StatusText(), "Stopped.");
    EXPECT_TRUE(prompts.messages.empty()) << "a stop is no failure";
    EXPECT_LE(Received().size(), sentAtClick + 1) << "the read went on after the click";
    EXPECT_LT(Received().size(), traffic::ReadAll(theCamera).size());
    EXPECT_EQ(View().Form().ScrollPos(1024), gainAtClick) << "the other click was not held back";
}

// An arrow held down while every write takes a while: the bar's repeat goes
// on between writes, never inside one, and ends with the release.
TEST_F(CameraActivityTest, AHeldArrowRepeatsOneWriteAtATime) {
    StartOnCom1();
    RunUntilIdle();
    // Longer than the bar's first repeat delay, so the repeat comes due while
    // the press's own write still waits.
    SetFaults([](FaultSet& f) { f.delayMs = 300; });
    auto* gain = qobject_cast<QScrollBar*>(View().Form().Control(1024));
    ASSERT_NE(gain, nullptr);
    const int before = theCamera.GetValue(Param::Gain, false);
    const QPoint arrow = widget_test::PartCentre(gain, QStyle::SC_ScrollBarAddLine);
    auto mouse = [&](QEvent::Type type) {
        QMouseEvent event(type, arrow, gain->mapToGlobal(arrow), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(gain, &event);
    };
    mouse(QEvent::MouseButtonPress);
    QTest::qWait(2000);
    mouse(QEvent::MouseButtonRelease);
    RunUntilIdle();
    const std::vector<std::string> written = Received();
    QTest::qWait(500);

    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().front();
    ASSERT_GE(written.size(), 2u) << "the held arrow did not repeat";
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i], WriteMessage(Param::Gain, before + 1 + static_cast<int>(i))) << i;
    }
    EXPECT_EQ(Received().size(), written.size()) << "the arrow went on after the release";
    EXPECT_EQ(theCamera.GetValue(Param::Gain, false), before + static_cast<int>(written.size()));
}

// A key held on a slider while the camera is silent, as the system delivers
// it: a press, then a repeated press every 30 ms. The press's write fails
// once, with one box; the repeats that arrive after the box, the key still
// held, write nothing even once the camera answers; a fresh press writes one
// step.
TEST_F(CameraActivityTest, AHeldKeyWhoseWriteFailedDoesNotActAgain) {
    StartOnCom1();
    RunUntilIdle();
    QWidget* gain = View().Form().Control(1024);
    ASSERT_NE(gain, nullptr);
    const int before = theCamera.GetValue(Param::Gain, false);
    QElapsedTimer clock;
    clock.start();
    auto key = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        event.setTimestamp(static_cast<quint64>(clock.elapsed()));
        QApplication::sendEvent(gain, &event);
    };
    QTimer repeat;
    repeat.setInterval(30);
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        key(QEvent::KeyRelease, true);
        key(QEvent::KeyPress, true);
    });
    SetFaults([](FaultSet& f) { f.silent = true; });
    camera->ClearReceived();

    repeat.start();
    key(QEvent::KeyPress, false);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "ERROR - Communication time out detected.\nCheck the connection.");
    EXPECT_EQ(theCamera.GetValue(Param::Gain, false), before);

    SetFaults([](FaultSet&) {});
    camera->ClearReceived();
    QTest::qWait(1000); // the key stays held, and its repeats go on arriving
    repeat.stop();
    key(QEvent::KeyRelease, false);
    RunUntilIdle();
    EXPECT_TRUE(Received().empty()) << "the held key wrote by itself after the box";
    EXPECT_EQ(prompts.messages.size(), 1u) << "one failed press, one box";
    EXPECT_EQ(theCamera.GetValue(Param::Gain, false), before);

    key(QEvent::KeyPress, false);
    key(QEvent::KeyRelease, false);
    RunUntilIdle();
    EXPECT_EQ(Received(), std::vector<std::string>{WriteMessage(Param::Gain, before + 1)})
        << "a fresh press writes one step";
    EXPECT_EQ(theCamera.GetValue(Param::Gain, false), before + 1);
}

// A key held on a slider while a screen reader listens: the accessibility
// bridge re-posts every key event with a time stamp of 0. Each repeat that
// arrives after the previous write has finished writes one step on.
TEST_F(CameraActivityTest, AHeldKeyWithoutTimeStampsRepeatsOneWriteForEachRepeat) {
    StartOnCom1();
    RunUntilIdle();
    QWidget* gain = View().Form().Control(1024);
    ASSERT_NE(gain, nullptr);
    const int before = theCamera.GetValue(Param::Gain, false);
    auto key = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        event.setTimestamp(0);
        QApplication::sendEvent(gain, &event);
    };
    constexpr int kRepeats = 30;
    int repeated = 0;
    QEventLoop held;
    QTimer repeat;
    repeat.setInterval(40);
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        key(QEvent::KeyPress, true);
        if (++repeated == kRepeats) {
            held.quit();
        }
    });
    key(QEvent::KeyPress, false);
    RunUntilIdle();
    repeat.start();
    held.exec();
    repeat.stop();
    key(QEvent::KeyRelease, false);
    RunUntilIdle();

    const std::vector<std::string> written = Received();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_GE(written.size(), static_cast<std::size_t>(kRepeats * 3 / 4))
        << "the repeats were dropped";
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i], WriteMessage(Param::Gain, before + 1 + static_cast<int>(i))) << i;
    }
    EXPECT_EQ(theCamera.GetValue(Param::Gain, false), before + static_cast<int>(written.size()));
}

// How the operator takes Read From Camera from the Interface menu.
struct MenuCase {
    const char* name;
    bool byKey; // the item's underlined letter; else a click on the item
};

void PrintTo(const MenuCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosedMenuTest : public CameraActivityTest, public testing::WithParamInterface<MenuCase> {
protected:
    static constexpr int kExposeAfterMs = 50;
};

// The menu closes as the read starts, and the read waits on a silent camera:
// the window system asks for the area the menu covered to be painted again
// (done here by hand on the offscreen platform, which has no compositor), and
// the paint happens at once, while the read is under way, not after it.
TEST_P(ClosedMenuTest, TheAreaAClosedMenuCoveredIsPaintedWhileTheReadWaits) {
    StartOnCom1();
    RunUntilIdle();
    SetFaults([](FaultSet& f) { f.silent = true; });
    QMenuBar* bar = Frame().menuBar();
    QMenu* interface = nullptr;
    QAction* read = nullptr;
    for (QAction* title : bar->actions()) {
        for (QAction* item : title->menu() ? title->menu()->actions() : QList<QAction*>{}) {
            if (item->data().toInt() == kReadFromCamera) {
                interface = title->menu();
                read = item;
            }
        }
    }
    ASSERT_NE(read, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(interface->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(interface));
    const QPoint coveredAt = Frame().mapFromGlobal(interface->geometry().center());
    QWidget* covered = Frame().childAt(coveredAt);
    ASSERT_NE(covered, nullptr);
    const QRect coveredArea(covered->mapFromGlobal(interface->geometry().topLeft()),
                            interface->geometry().size());

    struct Watch : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == menu && event->type() == QEvent::Hide && !closed.isValid()) {
                closed.start();
                // As an expose from the window system, which comes a moment
                // later, when the read already waits on the camera.
                QTimer::singleShot(kExposeAfterMs, covered, [this] {
                    exposed = true;
                    covered->update(area);
                });
            } else if (watched == covered && event->type() == QEvent::Paint && exposed &&
                       paintedAfter < 0) {
                paintedAfter = closed.elapsed();
                paintedDuringTheRead = !readEnded;
                waitingWhenPainted = CameraActivity::Installed()->Waiting();
            }
            return false;
        }
        QObject* menu = nullptr;
        QWidget* covered = nullptr;
        QRect area;
        QElapsedTimer closed;
        bool exposed = false;
        qint64 paintedAfter = -1;
        bool readEnded = false;
        bool paintedDuringTheRead = false;
        bool waitingWhenPainted = false;
    } watch;
    watch.menu = interface;
    watch.covered = covered;
    watch.area = coveredArea;
    interface->installEventFilter(&watch);
    covered->installEventFilter(&watch);
    QTimer::singleShot(1000, [&] { QTest::keyClick(&Frame(), Qt::Key_Escape); });
    if (GetParam().byKey) {
        QTest::keyClick(interface, Qt::Key_R);
    } else {
        QTest::mouseClick(interface, Qt::LeftButton, {}, interface->actionGeometry(read).center());
    }
    watch.readEnded = true;
    RunUntilIdle();
    covered->removeEventFilter(&watch);
    interface->removeEventFilter(&watch);

    ASSERT_TRUE(watch.closed.isValid()) << "the menu did not close";
    EXPECT_FALSE(interface->isVisible());
    ASSERT_GE(watch.paintedAfter, 0) << "the covered area was never painted";
    EXPECT_TRUE(watch.paintedDuringTheRead) << "painted only after the read";
    EXPECT_TRUE(watch.waitingWhenPainted) << "painted only between the read's exchanges";
    EXPECT_LT(watch.paintedAfter, 250) << "gone within 100 ms (with room for a loaded machine)";
    EXPECT_EQ(StatusText(), "Stopped.") << "the read did not start";
    EXPECT_TRUE(prompts.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(How, ClosedMenuTest,
                         testing::Values(MenuCase{"ItemClicked", false},
                                         MenuCase{"ItemLetter", true}),
                         [](const testing::TestParamInfo<MenuCase>& info) {
                             return std::string(info.param.name);
                         });

// The main window closed while a transfer waits: the operation stops, and the
// window closes once it has ended.
TEST_F(CameraActivityTest, ClosingTheWindowWhileWaitingStopsAndThenCloses) {
    StartOnCom1();
    RunUntilIdle();
    SetFaults([](FaultSet& f) { f.silent = true; });
    bool visibleWhenStopped = false;
    QTimer::singleShot(400, [&] {
        Frame().close();
        visibleWhenStopped = Frame().isVisible();
    });
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(Frame().RouteCommand(kReadFromCamera));
    EXPECT_LT(took.elapsed(), 1000) << "the close did not stop the read";
    EXPECT_TRUE(visibleWhenStopped) << "the window went while its operation ran";
    EXPECT_TRUE(prompts.messages.empty());
    RunUntilIdle();
    QTest::qWait(50);
    EXPECT_FALSE(Frame().isVisible());
}

// A command-menu page read against a dead line: the failed row's box offers
// Stop beside OK; Stop ends the page there, OK goes on with the next row.
struct PageAnswer {
    const char* name;
    MessageResult answer;
    std::size_t rowsSentAfter;
    const char* status; // nullptr: whatever the rows put there
};

void PrintTo(const PageAnswer& c, std::ostream* out) {
    *out << c.name;
}

class CommandMenuPageTest : public CameraActivityTest,
                            public testing::WithParamInterface<PageAnswer> {};

TEST_P(CommandMenuPageTest, FailedRowsBoxOffersStop) {
    StartOnCom1("/opt/vrq/service bench unlocked");
    ASSERT_TRUE(Frame().RouteCommand(32779));
    CCommandMenuDlg* menu = Doc().CommandMenuDialog();
    ASSERT_NE(menu, nullptr);
    RunUntilIdle();
    camera->ClearReceived();
    prompts.messages.clear();
    SetFaults([](FaultSet& f) { f.silent = true; });
    // The line comes back while the first box is open.
    prompts.whileShown = [this](const MessageBoxRequest&) { SetFaults([](FaultSet&) {}); };
    prompts.AnswerMessage(GetParam().answer);

    Click(menu->Form().Control(CommandMenuId::kAllDataRead));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::OkStop);
    EXPECT_EQ(Received().size(), GetParam().rowsSentAfter);
    if (GetParam().status) {
        EXPECT_EQ(StatusText(), GetParam().status);
    }
    QTest::qWait(300);
    EXPECT_EQ(Received().size(), GetParam().rowsSentAfter);

    // A single row's failure is no bulk run: its box has OK alone.
    RunUntilIdle();
    SetFaults([](FaultSet& f) { f.silent = true; });
    prompts.whileShown = nullptr;
    Click(menu->Form().Control(CommandMenuId::ReadButton(0)));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].buttons, MessageButtons::Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Answer, CommandMenuPageTest,
    testing::Values(PageAnswer{"Stop", MessageResult::Abort, 0, "Stopped."},
                    PageAnswer{"Ok", MessageResult::Ok, kRowsPerPage - 1, nullptr}),
    [](const testing::TestParamInfo<PageAnswer>& info) { return std::string(info.param.name); });

} // namespace
