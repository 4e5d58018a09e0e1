// A slider whose write fails shows its box and does nothing more: not while
// the box is open, also when the camera answers again meanwhile, and not
// after it is answered.
#include "app_fixture.h"
#include "notify_scroll_bar.h"
#include "panel_ids.h"
#include "qt_prompts.h"

#include <QMouseEvent>
#include <functional>
#include <QStyle>
#include <QTimer>
#include <ostream>

namespace {

using namespace app_test;
using namespace PanelId;

struct SliderCase {
    const char* name;
    int sliderId;
    int parameter;
    QStyle::SubControl part; // an arrow or the trough
};

void PrintTo(const SliderCase& c, std::ostream* out) {
    *out << c.name;
}

// Runs `step` on the modal box once one is open (the transfer before it
// takes seconds), then closes the box if the step left it open.
void WhenABoxOpens(std::function<void(QDialog&)> step) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, step = std::move(step)] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        step(*box);
        if (box->isVisible()) {
            box->done(99);
        }
    });
    poll->start();
}

class SliderBoxTest : public AppTest, public testing::WithParamInterface<SliderCase> {
protected:
    // The variable shutter and partial scanning on: every slider takes clicks.
    void EnableEverySlider() {
        Click(View().Form().Control(kShutterVariable));
        Click(View().Form().Control(kPartialOn));
        ASSERT_TRUE(View().Form().IsChecked(kShutterVariable));
        ASSERT_TRUE(View().Form().IsChecked(kPartialOn));
    }

    static void Mouse(QWidget* bar, QEvent::Type type, QPoint at) {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
};

// The camera is silent during the click (the hand lets go while the write
// waits) and answers again while the box is open; the box is answered only
// then.
TEST_P(SliderBoxTest, ARefusedClickWritesNothingWhileItsBoxIsOpenNorAfter) {
    StartOnCom1();
    EnableEverySlider();
    auto* bar = dynamic_cast<NotifyScrollBar*>(View().Form().Control(GetParam().sliderId));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isEnabled());
    const int before = View().Form().ScrollPos(GetParam().sliderId);
    const std::int32_t stored = theCamera.GetValue(GetParam().parameter, false);
    camera->ClearReceived();
    prompts.messages.clear();

    std::vector<std::string> receivedWhileOpen;
    prompts.whileShown = [&](const MessageBoxRequest&) {
        camera->SetFaults(FaultSet{});
        camera->ClearReceived();
        QTest::qWait(1500);
        receivedWhileOpen = camera->ReceivedMessages();
    };
    camera->SetFaults([] {
        FaultSet silent;
        silent.silent = true;
        return silent;
    }());
    const QPoint at = widget_test::PartCentre(bar, GetParam().part);
    QTimer::singleShot(100, bar, [&] { Mouse(bar, QEvent::MouseButtonRelease, at); });
    Mouse(bar, QEvent::MouseButtonPress, at);
    QTest::qWait(200);
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_TRUE(receivedWhileOpen.empty()) << "written while the box was open";

    camera->ClearReceived();
    QTest::qWait(1000);
    EXPECT_TRUE(Received().empty()) << "written after the box was answered";
    EXPECT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(View().Form().ScrollPos(GetParam().sliderId), before);
    EXPECT_EQ(bar->sliderPosition(), before);
    EXPECT_EQ(theCamera.GetValue(GetParam().parameter, false), stored);
}

// The same with the real box, whose own event loop runs while it is open.
using SliderRealBoxTest = SliderBoxTest;

TEST_P(SliderRealBoxTest, ARefusedClickWritesNothingWhileItsRealBoxIsOpen) {
    StartOnCom1();
    EnableEverySlider();
    auto* bar = dynamic_cast<NotifyScrollBar*>(View().Form().Control(GetParam().sliderId));
    ASSERT_NE(bar, nullptr);
    const int before = View().Form().ScrollPos(GetParam().sliderId);
    QtPrompts qtPrompts;
    Prompts* scripted = InstallPrompts(&qtPrompts);
    FaultSet silent;
    silent.silent = true;
    camera->SetFaults(silent);
    camera->ClearReceived();

    bool answered = false;
    std::vector<std::string> receivedWhileOpen;
    WhenABoxOpens([&](QDialog& box) {
        camera->SetFaults(FaultSet{});
        camera->ClearReceived();
        QTest::qWait(1500);
        receivedWhileOpen = camera->ReceivedMessages();
        QTest::keyClick(&box, Qt::Key_Return);
        answered = true;
    });
    const QPoint at = widget_test::PartCentre(bar, GetParam().part);
    QTimer::singleShot(100, bar, [&] { Mouse(bar, QEvent::MouseButtonRelease, at); });
    Mouse(bar, QEvent::MouseButtonPress, at);
    camera->ClearReceived();
    QTest::qWait(1000);
    InstallPrompts(scripted);

    EXPECT_TRUE(answered);
    EXPECT_TRUE(receivedWhileOpen.empty()) << "written while the box was open";
    EXPECT_TRUE(Received().empty()) << "written after the box was answered";
    EXPECT_EQ(View().Form().ScrollPos(GetParam().sliderId), before);
}

const SliderCase kEverySlider[] = {
SliderCase{"GainArrow", kGainSlider, Param::Gain, QStyle::SC_ScrollBarAddLine},
        SliderCase{"GainTrough", kGainSlider, Param::Gain, QStyle::SC_ScrollBarAddPage},
        SliderCase{"AdjustGainArrow", kAdjustGainSlider, Param::AdjustGain,
                   QStyle::SC_ScrollBarAddLine},
        SliderCase{"AdjustGainTrough", kAdjustGainSlider, Param::AdjustGain,
                   QStyle::SC_ScrollBarAddPage},
        SliderCase{"BlackLevelArrow", kBlackLevelSlider, Param::BlackLevel,
                   QStyle::SC_ScrollBarAddLine},
        SliderCase{"BlackLevelTrough", kBlackLevelSlider, Param::BlackLevel,
                   QStyle::SC_ScrollBarAddPage},
        SliderCase{"ShutterArrow", kVariableSlider, Param::ProgrammableShutter,
                   QStyle::SC_ScrollBarAddLine},
        SliderCase{"ShutterTrough", kVariableSlider, Param::ProgrammableShutter,
                   QStyle::SC_ScrollBarAddPage},
        SliderCase{"StartArrow", kStartSlider, Param::PartialStart, QStyle::SC_ScrollBarAddLine},
        SliderCase{"StartTrough", kStartSlider, Param::PartialStart, QStyle::SC_ScrollBarAddPage},
        SliderCase{"WidthArrow", kWidthSlider, Param::PartialWidth, QStyle::SC_ScrollBarSubLine},
        SliderCase{"WidthTrough", kWidthSlider, Param::PartialWidth,
                   QStyle::SC_ScrollBarSubPage}};

std::string CaseName(const testing::TestParamInfo<SliderCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EverySlider, SliderBoxTest, testing::ValuesIn(kEverySlider), CaseName);
// The real box for a horizontal and both partial-scan sliders.
INSTANTIATE_TEST_SUITE_P(Some, SliderRealBoxTest,
                         testing::Values(kEverySlider[0], kEverySlider[8], kEverySlider[9],
                                         kEverySlider[10]),
                         CaseName);

} // namespace
