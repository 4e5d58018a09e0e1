// The panel through a screen reader: what it finds (sliders, radio buttons,
// value texts tied to their controls) and what its actions do, which is what
// a click or a key does: one camera write, and the control moves only when
// the write succeeded.
#include "panel_ids.h"
#include "panel_view_fixture.h"
#include "slider_logic.h"

#include <QAccessible>
#include <QLabel>
#include <ostream>

namespace {

using namespace PanelId;

class PanelReaderTest : public PanelView {
public:
    QAccessibleInterface* Reader(int id) {
        return QAccessible::queryAccessibleInterface(Form().Control(id));
    }

    // Does `action` of control `id` as a screen reader would.
    void Act(int id, const QString& action) {
        QAccessibleActionInterface* actions = Reader(id)->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(action)) << action.toStdString();
        actions->doAction(action);
    }

    void SetValue(int id, int value) {
        QAccessibleValueInterface* values = Reader(id)->valueInterface();
        ASSERT_NE(values, nullptr);
        values->setCurrentValue(value);
    }
};

void PartialWindow(int start, int width) {
    theCamera.SetValue(Param::PartialScan, 1, false);
    theCamera.SetValue(Param::PartialStart, start, false);
    theCamera.SetValue(Param::PartialWidth, width, false);
}

// What a screen reader asks of a slider, and what the camera must receive.
struct ReaderSliderCase {
    const char* name;
    int sliderId;
    std::function<void()> before;
    std::function<void(PanelReaderTest&)> act;
    std::vector<std::pair<int, int>> writes; // (parameter, value) in the order written
    int textId;
    const char* text; // the slider's value text afterwards
};

void PrintTo(const ReaderSliderCase& c, std::ostream* out) {
    *out << c.name;
}

class PanelReaderSliderTest : public PanelReaderTest,
                              public testing::WithParamInterface<ReaderSliderCase> {};

const ReaderSliderCase kReaderSliders[] = {
    {"GainIncreaseIsTheRightArrow", kGainSlider,
     [] { theCamera.SetValue(Param::Gain, 100, false); },
     [](PanelReaderTest& t) {
         t.Act(kGainSlider, QAccessibleActionInterface::increaseAction());
     },
     {{Param::Gain, 101}}, kGainText, "4.04 dB"},
    {"GainDecreaseIsTheLeftArrow", kGainSlider,
     [] { theCamera.SetValue(Param::Gain, 100, false); },
     [](PanelReaderTest& t) {
         t.Act(kGainSlider, QAccessibleActionInterface::decreaseAction());
     },
     {{Param::Gain, 99}}, kGainText, "3.96 dB"},
    {"GainValueIsTheThumbLetGoThere", kGainSlider,
     [] { theCamera.SetValue(Param::Gain, 100, false); },
     [](PanelReaderTest& t) { t.SetValue(kGainSlider, 50); }, {{Param::Gain, 50}},
     kGainText, "2.00 dB"},
    {"GainValueBeyondTheRangeStopsAtItsEnd", kGainSlider,
     [] { theCamera.SetValue(Param::Gain, 100, false); },
     [](PanelReaderTest& t) { t.SetValue(kGainSlider, 5000); }, {{Param::Gain, 462}},
     kGainText, "18.48 dB"},
    {"StartIncreaseShrinksWidthFirst", kStartSlider, [] { PartialWindow(1, 1236); },
     [](PanelReaderTest& t) {
         t.Act(kStartSlider, QAccessibleActionInterface::increaseAction());
     },
     {{Param::PartialWidth, 1235}, {Param::PartialStart, 2}}, kStartText, " 2 "},
    {"StartValueShrinksWidthFirst", kStartSlider, [] { PartialWindow(1, 1236); },
     [](PanelReaderTest& t) { t.SetValue(kStartSlider, 1000); },
     {{Param::PartialWidth, 237}, {Param::PartialStart, 1000}}, kStartText, " 1000 "},
};

TEST_P(PanelReaderSliderTest, ActsAsTheMouseAndTheKeysDo) {
    const ReaderSliderCase& c = GetParam();
    Open(0, true, c.before);
    ClearReceived();
    c.act(*this);
    std::vector<std::string> expected;
    for (const auto& [parameter, value] : c.writes) {
        expected.push_back(Write(parameter, value));
    }
    EXPECT_EQ(Received(), expected);
    EXPECT_TRUE(BoxTexts().empty());
    const int position = c.writes.back().second;
    EXPECT_EQ(Form().ScrollPos(c.sliderId), position);
    EXPECT_EQ(Reader(c.sliderId)->valueInterface()->currentValue().toInt(), position);
    EXPECT_EQ(Form().Text(c.textId), c.text);
    EXPECT_EQ(Reader(c.sliderId)->text(QAccessible::Value).toStdString(),
              QString::fromUtf8(c.text).trimmed().toStdString());
}

// The camera silent: one box for the one write, and the slider stays.
TEST_P(PanelReaderSliderTest, AFailedWriteMovesNothing) {
    const ReaderSliderCase& c = GetParam();
    Open(0, true, c.before);
    const int before = Form().ScrollPos(c.sliderId);
    const std::string text = Form().Text(c.textId);
    SetFaults([](FaultSet& f) { f.silent = true; });
    c.act(*this);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTimeOut});
    EXPECT_EQ(Form().ScrollPos(c.sliderId), before);
    EXPECT_EQ(Reader(c.sliderId)->valueInterface()->currentValue().toInt(), before);
    EXPECT_EQ(Form().Text(c.textId), text);
}

INSTANTIATE_TEST_SUITE_P(Actions, PanelReaderSliderTest, testing::ValuesIn(kReaderSliders),
                         [](const testing::TestParamInfo<ReaderSliderCase>& info) {
                             return std::string(info.param.name);
                         });

// Toggle on a radio button is its click: the write, the group's other button
// cleared; refused by the camera, the old selection stays.
TEST_F(PanelReaderTest, ToggleOnARadioButtonWritesItsValue) {
    Open(4, true, [] { theCamera.SetValue(Param::DataBit, 1, false); });
    ASSERT_TRUE(Button(kDataBit10)->isChecked());
    EXPECT_EQ(Reader(kDataBit8)->text(QAccessible::Name).toStdString(), "DATA BIT: 8bit");

    SetFaults([](FaultSet& f) { f.silent = true; });
    Act(kDataBit8, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTimeOut});
    EXPECT_TRUE(Button(kDataBit10)->isChecked());
    EXPECT_FALSE(Button(kDataBit8)->isChecked());
    EXPECT_FALSE(Reader(kDataBit8)->state().checked);

    SetFaults([](FaultSet&) {});
    ClearReceived();
    Act(kDataBit8, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Received(), std::vector<std::string>{Write(Param::DataBit, 0)});
    EXPECT_TRUE(Button(kDataBit8)->isChecked());
    EXPECT_FALSE(Button(kDataBit10)->isChecked());
    EXPECT_TRUE(Reader(kDataBit8)->state().checked);
    EXPECT_EQ(theCamera.GetValue(Param::DataBit, false), 0);
}

// Radio buttons, plain or push-like, are radio buttons to a screen reader,
// and the scroll bars sliders.
TEST_F(PanelReaderTest, RadioButtonsAndSlidersHaveTheirRoles) {
    Open(4);
    const DialogTemplate& dialog = Form().Template();
    int radios = 0;
    int sliders = 0;
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const ControlKind kind = dialog.controls[i].kind;
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Form().ControlAt(i));
        ASSERT_NE(reader, nullptr);
        if (kind == ControlKind::RadioButton) {
            ++radios;
            EXPECT_EQ(reader->role(), QAccessible::RadioButton) << dialog.controls[i].id;
        } else if (kind == ControlKind::HScrollBar || kind == ControlKind::VScrollBar) {
            ++sliders;
            EXPECT_EQ(reader->role(), QAccessible::Slider) << dialog.controls[i].id;
        }
    }
    EXPECT_GE(radios, 20);
    EXPECT_EQ(sliders, 6);
}

// A slider reads as its value text, which names the slider it belongs to;
// every timing number is described by its row and column.
TEST_F(PanelReaderTest, ValueTextsAreTiedToTheirControls) {
    Open(0, true, [] { theCamera.SetValue(Param::Gain, 462, false); });
    QAccessibleInterface* gain = Reader(kGainSlider);
    EXPECT_EQ(gain->text(QAccessible::Name).toStdString(), "GAIN");
    EXPECT_EQ(gain->text(QAccessible::Value).toStdString(), "18.48 dB");
    for (const SliderBinding& slider : SliderBindings()) {
        QAccessibleInterface* text = Reader(slider.textId);
        bool labelled = false;
        for (const auto& [other, relation] : Reader(slider.sliderId)->relations()) {
            labelled = labelled || (other == text && (relation & QAccessible::Label));
        }
        EXPECT_TRUE(labelled) << slider.sliderId;
    }
    const std::vector<std::pair<int, const char*>> timing = {
        {1155, "Horizontal Sync"},    {1036, "Horizontal Bporch"}, {1039, "Horizontal Total"},
        {1154, "Vertical Sync"},      {1033, "Vertical Active"},   {1035, "Vertical Total"},
        {kVariableText, "Variable Value"}, {kStartText, "START"},  {kBlackLevelText, "BLACK LEVEL"}};
    for (const auto& [id, description] : timing) {
        EXPECT_EQ(Reader(id)->text(QAccessible::Description).toStdString(), description) << id;
    }
}

} // namespace
