/*
 * Tests for the panel's radio buttons, its exec button and its setup for each camera model, all
 * driven through the PanelView fixture. Each test opens the panel for a model with Open, clicks
 * controls or stores values and calls RefreshAllViews, then checks the register messages the
 * camera received, which buttons are checked and enabled, the message boxes shown and the
 * document's refresh count. SetFaults makes later writes time out or be refused; those tests check
 * for one box and one refresh that puts the stored choice back. A parameterized suite checks each
 * model's labels, slider ranges and caption after the initial update.
 */
#include "model_test_names.h"
#include "panel_ids.h"
#include "panel_view_fixture.h"

#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace PanelId;

// One button click and the single (parameter, value) write it must put on the wire, also checked
// against the camera's stored value.
struct ClickCase {
    int id;
    int parameter;
    int value;
};

// Each click puts exactly one register message on the wire and leaves its
// button selected. Model 1 has "RESET CONTROL", in which every polarity and
// HD reset button can be clicked; the clicks run in an order that keeps the
// next button enabled.
TEST_F(PanelView, EachRadioButtonWritesItsParameterAndValue) {
    Open(1);
    // The trigger mode write (2, 3) comes first so the B polarity and HD reset rows after it are
    // enabled, and the eight fixed shutter buttons follow FIXED SHUTTER (2, 1); OFF comes last.
    const ClickCase clicks[] = {
        {kTriggerResetControl, 2, 3},
        {kTrigANega, 3, 1},
        {kTrigAPosi, 3, 0},
        {kTrigBNega, 4, 1},
        {kTrigBPosi, 4, 0},
        {kHdReset, 5, 1},
        {kHdNonReset, 5, 0},
        {kTriggerFixedShutter, 2, 1},
        {1006, 1, 1},
        {1007, 1, 2},
        {1008, 1, 3},
        {1009, 1, 4},
        {1010, 1, 5},
        {1011, 1, 6},
        {1012, 1, 7},
        {1013, 1, 8},
        {kShutterVariable, 1, 255},
        {kShutterOff, 1, 0},
        {kPartialOn, 24, 1},
        {kPartialOff, 24, 0},
        {kDataBit8, 6, 0},
        {kDataBit10, 6, 1},
        {kFval, 21, 1},
        {kVd, 21, 0},
        {kLval, 22, 1},
        {kHd, 22, 0},
        {kTrigger1Trigger, 2, 2},
        {kTriggerVdReset, 2, 4},
        {kTriggerOff, 2, 0},
    };
    for (const ClickCase& click : clicks) {
        // Cleared on each pass so that Received holds only this click's messages.
        ClearReceived();
        // ASSERT rather than EXPECT stops at the first disabled button instead of piling up
        // follow-on failures for every later click.
        ASSERT_TRUE(Form().IsEnabled(click.id)) << click.id;
        Click(click.id);
        EXPECT_EQ(Received(), std::vector<std::string>{Write(click.parameter, click.value)})
            << click.id;
        EXPECT_TRUE(Form().IsChecked(click.id)) << click.id;
        EXPECT_EQ(theCamera.GetValue(click.parameter, false), click.value) << click.id;
        // The group's ids include the clicked one, which the test skips; every other button must
        // have been unchecked by the click.
        for (int other : Form().GroupIds(click.id)) {
            if (other != click.id) {
                EXPECT_FALSE(Form().IsChecked(other)) << click.id << " leaves " << other;
            }
        }
    }
    // With no faults set, the whole run shows no box and causes no refresh; refreshes come only
    // after refused writes, as the later tests show.
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(document.RefreshCount(), 0);
}

TEST_F(PanelView, AccelButtonsWriteParameter17OnTheAcceleratedModels) {
    Open(5);
    Click(kAccelOn);
    Click(kAccelOff);
    EXPECT_EQ(Received(), (std::vector<std::string>{Write(17, 1), Write(17, 0)}));
    // Pins one encoded frame as a literal, so the Write helper that builds every expected string
    // is itself checked.
    EXPECT_EQ(Write(17, 1), "01FF0113010000");
}

TEST_F(PanelView, VariableWrites255AndAStored255Or9SelectsIt) {
    Open(0);
    Click(kShutterVariable);
    // The click stores 255 in the shutter parameter, so the variable slider becomes usable.
    EXPECT_EQ(Received(), std::vector<std::string>{"01FF0108FF0000"});
    EXPECT_TRUE(Form().IsEnabled(kVariableSlider));
    // Both 255 and 9 as a stored shutter value show Variable checked after a refresh; 9 is its
    // index in the group, where OFF is 0 and 1006 is 1 as the keyboard test shows.
    for (int stored : {255, 9}) {
        theCamera.SetValue(Param::ShutterSpeed, stored, false);
        document.RefreshAllViews();
        EXPECT_TRUE(Form().IsChecked(kShutterVariable)) << stored;
        EXPECT_EQ(Form().CheckedIndex(kShutterOff), 9) << stored;
    }
}

TEST_F(PanelView, AClickOnTheSelectedButtonWritesAgain) {
    Open(0, true, [] { theCamera.SetValue(Param::TriggerMode, 1, false); });
    ASSERT_TRUE(Form().IsChecked(kTrigAPosi));
    Click(kTrigAPosi);
    // The already-checked button still writes (3, 0), but since the value equals the stored one
    // the document stays unmodified; a changed value in the next clicks marks it modified.
    EXPECT_EQ(Received(), std::vector<std::string>{Write(3, 0)});
    EXPECT_FALSE(document.IsModified()) << "the value was stored already";
    Click(kTrigANega);
    Click(kTrigANega);
    EXPECT_EQ(Received(), (std::vector<std::string>{Write(3, 0), Write(3, 1), Write(3, 1)}));
    EXPECT_TRUE(Form().IsChecked(kTrigANega));
    EXPECT_TRUE(document.IsModified());
}

// The arrow keys move the selection to the next button of the group, and
// each button reached writes its value.
TEST_F(PanelView, KeyboardMovesWithinAGroupWrite) {
    Open(0);
    Form().Control(kShutterOff)->setFocus();
    // Each key goes to the button the selection just reached: Down from OFF writes (1, 1) at 1006,
    // Down again (1, 2) at 1007, Up (1, 1) back at 1006.
    QTest::keyClick(Form().Control(kShutterOff), Qt::Key_Down);
    QTest::keyClick(Form().Control(1006), Qt::Key_Down);
    QTest::keyClick(Form().Control(1007), Qt::Key_Up);
    EXPECT_EQ(Received(), (std::vector<std::string>{Write(1, 1), Write(1, 2), Write(1, 1)}));
    EXPECT_TRUE(Form().IsChecked(1006));
    EXPECT_EQ(Form().CheckedIndex(kShutterOff), 1);
}

TEST_F(PanelView, StoredValuesWithoutAButtonClearTheirGroup) {
    Open(0);
    // Shutter 10, 100 or 254, trigger mode 7 and data bit 2 match no button, so each group shows
    // nothing checked (index -1).
    for (int shutter : {10, 100, 254}) {
        theCamera.SetValue(Param::ShutterSpeed, shutter, false);
        theCamera.SetValue(Param::TriggerMode, 7, false);
        theCamera.SetValue(Param::DataBit, 2, false);
        document.RefreshAllViews();
        EXPECT_EQ(Form().CheckedIndex(kShutterOff), -1) << shutter;
        EXPECT_EQ(Form().CheckedIndex(kTriggerOff), -1);
        EXPECT_EQ(Form().CheckedIndex(kDataBit8), -1);
        // No mode selected: the rules of a mode that uses the trigger input A.
        EXPECT_FALSE(Form().IsEnabled(kShutterOff));
        EXPECT_TRUE(Form().IsEnabled(kPolarityBox));
        EXPECT_TRUE(Form().IsEnabled(kTrigAPosi));
        EXPECT_FALSE(Form().IsEnabled(kTrigBPosi));
        EXPECT_TRUE(Form().IsEnabled(kHdNonReset));
        EXPECT_FALSE(Form().IsEnabled(kVariableSlider));
    }
    // The panel goes on working from there.
    Click(kTriggerFixedShutter);
    Click(1012);
    EXPECT_EQ(Received(), (std::vector<std::string>{Write(2, 1), Write(1, 7)}));
    EXPECT_TRUE(Form().IsChecked(1012));
}

// The one test against a camera that answers nothing (four 1000 ms enquiries).
TEST_F(PanelView, RefusedModeClickShowsOneErrorAndPutsThePreviousModeBack) {
    // FIXED SHUTTER is selected first so the refused 1TRIGGER click has a previous mode to return
    // to.
    Open(0);
    Click(kTriggerFixedShutter);
    ASSERT_TRUE(Form().IsEnabled(kShutterOff));
    SetFaults([](FaultSet& f) { f.silent = true; });
    Click(kTrigger1Trigger);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTimeOut});
    EXPECT_EQ(prompts.messages.front().icon, MessageIcon::Stop);
    EXPECT_EQ(document.RefreshCount(), 1);
    EXPECT_TRUE(Form().IsChecked(kTriggerFixedShutter));
    EXPECT_FALSE(Form().IsChecked(kTrigger1Trigger));
    // The camera's stored mode stays 1, and the single refresh rebuilds the buttons and their
    // enabling from that value.
    EXPECT_EQ(theCamera.GetValue(Param::TriggerMode, false), 1);
    // The enabling of "FIXED SHUTTER", not of "1TRIGGER".
    EXPECT_TRUE(Form().IsEnabled(kShutterOff));
    EXPECT_TRUE(Form().IsEnabled(kShutterBox));
    EXPECT_TRUE(Form().IsEnabled(kTrigAPosi));
    EXPECT_FALSE(Form().IsEnabled(kTrigBPosi));
}

TEST_F(PanelView, RefusedWriteOfAGroupWithoutEnablingAlsoRefreshes) {
    Open(0);
    // Data bit 8 is stored first; the refused write of 10 then leaves one box and one refresh that
    // show 8 checked again.
    Click(kDataBit8);
    SetFaults([](FaultSet& f) { f.nakFrames = 4; });
    Click(kDataBit10);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(document.RefreshCount(), 1);
    EXPECT_TRUE(Form().IsChecked(kDataBit8));
    EXPECT_FALSE(Form().IsChecked(kDataBit10));
}

TEST_F(PanelView, ExecWritesOneToBackUpAndRefreshesWhenRefused) {
    Open(0);
    // The button is hidden but click() still emits its signal, so the write path can be tested
    // directly.
    auto* exec = qobject_cast<QPushButton*>(Form().Control(kBackupExec));
    ASSERT_NE(exec, nullptr);
    EXPECT_FALSE(Form().IsShown(kBackupExec));
    exec->click();
    EXPECT_EQ(Received(), std::vector<std::string>{Write(Param::BackUp, 1)});
    // A write the camera accepts causes no refresh; only the refused one does.
    EXPECT_EQ(document.RefreshCount(), 0);
    SetFaults([](FaultSet& f) { f.nakFrames = 4; });
    exec->click();
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(document.RefreshCount(), 1);
}

// Model 4 has no HD reset in its modes: the rules only ever disable it, so
// it keeps its template state until "OFF" or "VD RESET" greys it for good.
TEST_F(PanelView, Model4HdResetStaysDisabledOnceOffWasSelected) {
    // Stored mode 1 shows FIXED SHUTTER, and HD non-reset starts enabled as in the template; after
    // OFF, the later FIXED SHUTTER click brings trigger A back but not HD reset.
    Open(4, true, [] { theCamera.SetValue(Param::TriggerMode, 1, false); });
    EXPECT_TRUE(Form().IsChecked(kTriggerFixedShutter));
    EXPECT_TRUE(Form().IsEnabled(kHdNonReset));
    Click(kTriggerOff);
    EXPECT_FALSE(Form().IsEnabled(kHdNonReset));
    EXPECT_FALSE(Form().IsEnabled(kTrigAPosi));
    Click(kTriggerFixedShutter);
    EXPECT_FALSE(Form().IsEnabled(kHdNonReset));
    EXPECT_FALSE(Form().IsEnabled(kHdResetBox));
    EXPECT_TRUE(Form().IsEnabled(kTrigAPosi));
}

TEST_F(PanelView, VariableValueFollowsVariableAloneAndPartialScanItsWindow) {
    Open(0);
    const int variableGroup[] = {kVariableSlider, kVariableText, kVariableLabel};
    const int partialGroup[] = {kStartSlider, kStartText, kStartLabel,
                                kWidthSlider, kWidthText, kWidthLabel};
    // 1TRIGGER disables the shutter buttons while Variable stays selected, and the variable
    // slider, text and label still follow that selection alone.
    Click(kShutterVariable);
    Click(kTrigger1Trigger);
    EXPECT_FALSE(Form().IsEnabled(kShutterOff));
    EXPECT_FALSE(Form().IsEnabled(kShutterVariable));
    for (int id : variableGroup) {
        EXPECT_TRUE(Form().IsEnabled(id)) << id;
    }
    for (int id : partialGroup) {
        EXPECT_FALSE(Form().IsEnabled(id)) << id;
    }
    Click(kPartialOn);
    for (int id : partialGroup) {
        EXPECT_TRUE(Form().IsEnabled(id)) << id;
    }
    Click(kPartialOff);
    for (int id : partialGroup) {
        EXPECT_FALSE(Form().IsEnabled(id)) << id;
    }
}

// With start 500 and width 100 stored, partial scan on shows 100 active lines; off shows the
// model's full 1236.
TEST_F(PanelView, PartialScanClicksRefreshTheTimingAlsoWhenRefused) {
    Open(0, true, [] {
        theCamera.SetValue(Param::PartialStart, 500, false);
        theCamera.SetValue(Param::PartialWidth, 100, false);
    });
    EXPECT_EQ(Form().Text(kVActive), " 1236 ");
    Click(kPartialOn);
    EXPECT_EQ(Form().Text(kVBackPorch), " 47 ");
    EXPECT_EQ(Form().Text(kVActive), " 100 ");
    EXPECT_EQ(Form().Text(kVFrontPorch), " 52 ");
    EXPECT_EQ(Form().Text(kVTotal), " 202 ");
    Click(kPartialOff);
    EXPECT_EQ(Form().Text(kVActive), " 1236 ");
    EXPECT_EQ(Form().Text(kVTotal), " 1252 ");
    Click(kPartialOn);
    SetFaults([](FaultSet& f) { f.nakFrames = 4; });
    // The refused off click leaves partial scan on: the refresh redraws the timing from the stored
    // on state, so the total stays 202 and the start slider stays enabled.
    Click(kPartialOff);
    EXPECT_TRUE(Form().IsChecked(kPartialOn));
    EXPECT_EQ(Form().Text(kVTotal), " 202 ");
    EXPECT_TRUE(Form().IsEnabled(kStartSlider));
}

// Expected setup of one model: labels of buttons 1006 to 1013, window caption and the maxima of
// the gain, variable shutter and partial scan sliders.
struct ModelFacts {
    int model;
    std::vector<std::string> fixedLabels; // 1006 to 1013
    std::string caption;
    int gainMaximum;
    int shutterMaximum;
    int partialMaximum;
};

class PanelByModel : public PanelView, public testing::WithParamInterface<ModelFacts> {};

TEST_P(PanelByModel, InitialUpdateSetsTheModelsControls) {
    const ModelFacts& facts = GetParam();
    Open(facts.model, false);
    for (std::size_t i = 0; i < facts.fixedLabels.size(); ++i) {
        EXPECT_EQ(Form().Text(1006 + static_cast<int>(i)), facts.fixedLabels[i]) << i;
    }
    // RESET CONTROL is enabled only on models 1 to 3, and the accel group only on models 4 and up;
    // for model 4 that also means a black level maximum of 32 and gain shown to four decimals.
    const bool resetControl = facts.model >= 1 && facts.model <= 3;
    const bool accel = facts.model >= 4;
    EXPECT_EQ(Form().IsEnabled(kTriggerResetControl), resetControl);
    for (int id : {kAccelBox, kAccelOff, kAccelOn}) {
        EXPECT_EQ(Form().IsEnabled(id), accel) << id;
    }
    EXPECT_EQ(view->windowTitle().toStdString(), facts.caption);
    EXPECT_EQ(Form().ScrollRange(kGainSlider), (std::pair{0, facts.gainMaximum}));
    EXPECT_EQ(Form().ScrollRange(kAdjustGainSlider), (std::pair{0, 1023}));
    EXPECT_EQ(Form().ScrollRange(kBlackLevelSlider), (std::pair{0, accel ? 32 : 31}));
    EXPECT_EQ(Form().ScrollRange(kVariableSlider), (std::pair{0, facts.shutterMaximum}));
    EXPECT_EQ(Form().ScrollRange(kStartSlider), (std::pair{1, facts.partialMaximum}));
    EXPECT_EQ(Form().ScrollRange(kWidthSlider), (std::pair{1, facts.partialMaximum}));
    // Defaults on view: shutter at its maximum, width the whole frame.
    EXPECT_EQ(Form().ScrollPos(kVariableSlider), facts.shutterMaximum);
    // The width text is the whole frame padded with one space each side, e.g. " 1236 " for model
    // 0.
    EXPECT_EQ(Form().Text(kWidthText), " " + std::to_string(facts.partialMaximum) + " ");
    EXPECT_EQ(Form().Text(kGainText), accel ? "0.0000 dB" : "0.00 dB");
    EXPECT_TRUE(view->HasTimer());
}

INSTANTIATE_TEST_SUITE_P(
    Models, PanelByModel,
    testing::Values(
        ModelFacts{0,
                   {"1/15", "1/60", "1/125", "1/250", "1/1000", "1/2000", "1/10000", "1/50000"},
                   " VR-Q410PLK/SLK",
                   462,
                   929,
                   1236},
        ModelFacts{1,
                   {"1/36", "1/60", "1/125", "1/250", "1/1000", "1/2000", "1/10000", "1/50000"},
                   " VR-Q57PLK/SLK",
                   462,
                   818,
                   768},
        ModelFacts{2,
                   {"1/60", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/10000", "1/50000"},
                   " VR-Q21PLK/SLK",
                   462,
                   787,
                   494},
        ModelFacts{3,
                   {"1/91", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/10000", "1/50000"},
                   " VR-Q26PLK/SLK",
                   462,
                   770,
                   494},
        ModelFacts{4,
                   {"1/30", "1/60", "1/125", "1/250", "1/1000", "1/2000", "1/10000", "1/50000"},
                   " VR-Q440PLK/SLK",
                   336,
                   834,
                   1236},
        ModelFacts{5,
                   {"1/120", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/10000", "1/50000"},
                   " VR-Q23PLK/SLK",
                   336,
                   720,
                   494},
        ModelFacts{6,
                   {"1/60", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/10000", "1/50000"},
                   " VR-QM21PLK/SLK",
                   336,
                   787,
                   494}),
    [](const testing::TestParamInfo<ModelFacts>& info) {
        // Each instance is named after its model number through ModelName.
        return testnames::ModelName(info.param.model);
    });

TEST_F(PanelView, TheIdentityToolsAndTheBackUpBoxAreHidden) {
    Open(0, false);
    // The eighteen ids that must be neither shown nor visible.
    const int hidden[] = {1103, 1026, 1027, 1153, 1125, 1127, 1126, 1148, 1149,
                          1150, 1151, 1152, 1130, 1131, 1132, 1133, 1129, 1111};
    for (int id : hidden) {
        EXPECT_FALSE(Form().IsShown(id)) << id;
        EXPECT_FALSE(Form().Control(id)->isVisible()) << id;
    }
    int hiddenCount = 0;
    // Counts every hidden control on the form, so a control hidden by mistake changes the total.
    for (std::size_t i = 0; i < Form().ControlCount(); ++i) {
        hiddenCount += Form().ControlAt(i)->isHidden() ? 1 : 0;
    }
    EXPECT_EQ(hiddenCount, 19) << "the 18 above and the BACK UP box";
    EXPECT_TRUE(Form().IsShown(kGainSlider));
    EXPECT_TRUE(Form().IsShown(kHTotal));
}

TEST_F(PanelView, TheMainWindowTakesTheCaptionAndNoScrollBarsAppear) {
    // The table is built for model 4 before the view exists, and the view is placed in a real main
    // window and scroll area instead of through Open, so the caption lands on the frame.
    CameraModel = 4;
    theCamera.BuildTable(CameraModel);
    QMainWindow frame;
    auto* area = new QScrollArea;
    auto* panel = new CVRQXXSLKView(document, *profile);
    // The scroll area takes ownership of the panel and the frame of the area, so neither is
    // deleted by hand.
    area->setWidget(panel);
    frame.setCentralWidget(area);
    // 200 by 150 is a small frame, yet the area's policies keep both scroll bars off.
    frame.resize(200, 150);
    frame.show();
    panel->OnInitialUpdate();
    EXPECT_EQ(frame.windowTitle().toStdString(), " VR-Q440PLK/SLK");
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}

TEST_F(PanelView, SerialEditStartsFromTheProfile) {
    // The stored number is shown zero-padded to seven digits: 1234 gives "0001234" and 0 gives
    // "0000000".
    for (const auto& [stored, shown] : {std::pair{1234, "0001234"}, std::pair{0, "0000000"}}) {
        ASSERT_TRUE(profile->WriteInt("Recent", "VR-Q410XLK", stored));
        Open(0, false);
        EXPECT_EQ(Form().Text(kSerialEdit), shown);
        EXPECT_EQ(view->SerialText(), shown);
        // The view is removed from the document and destroyed so that the next Open reads the
        // profile afresh.
        document.RemoveView(view.get());
        view.reset();
    }
}

} // namespace
