// A Camera Link library call that hangs keeps the window painted; Stop ends
// the operation as soon as the call comes back.
#include "camera_activity.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "cancel_signal.h"
#include "scripted_prompts.h"
#include "tcp_peer.h"
#include "widget_driving.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kHangMs = 1500;

// A window watched while the test waits on the camera: exposed, resized
// 300 ms in, and its paints so far noted 700 ms in, after which `then` runs.
// The timers belong to the window, so none outlives the test.
struct WatchedWindow {
    QWidget window;
    widget_test::PaintCounter painted;
    int paintsAt700Ms = 0;

    bool Watch(std::function<void()> then = {}) {
        window.resize(300, 200);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            return false;
        }
        window.installEventFilter(&painted);
        QTimer::singleShot(300, &window, [this] { window.resize(320, 220); });
        QTimer::singleShot(700, &window, [this, then] {
            paintsAt700Ms = painted.paints;
            if (then) {
                then();
            }
        });
        return true;
    }
};

TEST(HangingLibrary, TheWindowPaintsWhileTheCallHangsAndStopEndsTheOperationAfterIt) {
    ScriptedPrompts prompts;
    setenv("HANGING_CLSER_MS", std::to_string(kHangMs).c_str(), 1);
    CancelSignal cancel;
    CameraActivity activity(cancel);
    theCamera.SetCancelSignal(&cancel);
    theCamera.SetCallRunner(&activity);
    CameraModel = 0;
    theCamera.BuildTable(CameraModel);
    theCamera.ResetAllValues();
    ASSERT_EQ(theCamera.OpenLibraryLink(HANGING_CLSER_PATH), 0);

    WatchedWindow watched;
    ASSERT_TRUE(watched.Watch([&] { activity.Stop(); }));
    QElapsedTimer took;
    took.start();
    const int result = theCamera.ReadAllParameters();
    const qint64 elapsed = took.elapsed();

    EXPECT_LT(result, 0);
    EXPECT_GT(watched.paintsAt700Ms, 0) << "the window did not paint while the library hung";
    EXPECT_GE(elapsed, kHangMs - 50) << "the hanging call cannot be cut short";
    EXPECT_LT(elapsed, kHangMs + 1000) << "the operation went on after the stopped call";
    EXPECT_TRUE(prompts.messages.empty()) << "a stop is no failure";

    theCamera.Close();
    theCamera.SetCallRunner(nullptr);
    theCamera.SetCancelSignal(nullptr);
    unsetenv("HANGING_CLSER_MS");
}

// A device server that takes the connection but never answers the COM port
// negotiation: the open waits out its bound while the window paints.
TEST(SilentDeviceServer, TheWindowPaintsWhileTheLineOpens) {
    ScriptedPrompts prompts;
    TcpPeer server;
    setenv("VRQ_COM1", ("rfc2217://127.0.0.1:" + std::to_string(server.Port())).c_str(), 1);
    CancelSignal cancel;
    CameraActivity activity(cancel);
    theCamera.SetCancelSignal(&cancel);
    theCamera.SetCallRunner(&activity);

    WatchedWindow watched;
    ASSERT_TRUE(watched.Watch());
    QElapsedTimer took;
    took.start();
    const int result = theCamera.OpenComPort(1, 9600);

    EXPECT_LT(result, 0) << "a server that never answers cannot give an open line";
    EXPECT_GT(took.elapsed(), 700) << "the open ended before the window was looked at";
    EXPECT_GT(watched.paintsAt700Ms, 0) << "the window did not paint while the line opened";

    theCamera.Close();
    theCamera.SetCallRunner(nullptr);
    theCamera.SetCancelSignal(nullptr);
    unsetenv("VRQ_COM1");
}

// The window closed while the call hangs: the program ends, without waiting
// for the call, with the ordinary exit status. Exit status 3: it waited.
void CloseWhileHanging() {
    setenv("HANGING_CLSER_MS", "20000", 1);
    CancelSignal cancel;
    CameraActivity activity(cancel);
    theCamera.SetCancelSignal(&cancel);
    theCamera.SetCallRunner(&activity);
    CameraModel = 0;
    theCamera.BuildTable(CameraModel);
    theCamera.ResetAllValues();
    if (theCamera.OpenLibraryLink(HANGING_CLSER_PATH) < 0) {
        std::_Exit(4);
    }
    QWidget window;
    window.show();
    QTimer::singleShot(300, [&] { window.close(); });
    theCamera.ReadAllParameters();
    std::_Exit(3);
}

TEST(HangingLibraryDeathTest, ClosingTheWindowWhileTheCallHangsEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CloseWhileHanging(), testing::ExitedWithCode(0), "");
}

} // namespace
