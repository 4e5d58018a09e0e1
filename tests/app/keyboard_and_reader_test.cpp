// The dialogs from the keyboard and through a screen reader: Tab reaches
// every control that can be used, radio groups at their checked button; every
// control has a name, none twice in one window; and a checked push-like radio
// stands out from an unchecked one in a light and a dark palette.
#include "checked_face.h"
#include "comm_select_dlg.h"
#include "command_menu_dlg.h"
#include "keyboard_and_reader.h"
#include "manual_command_dlg.h"
#include "scripted_prompts.h"
#include "serial_port_dlg.h"
#include "service_control_ids.h"
#include "template_form.h"
#include "widget_driving.h"

#include <QAccessible>
#include <QImage>
#include <QStyleFactory>
#include <map>
#include <memory>
#include <set>

namespace {

using Comm = CCommSelectDlg;

// `dialog` on screen and active, the focus where the dialog put it.
void Show(TemplateDialog& dialog) {
    dialog.Create();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

std::vector<int> Ids(const TemplateForm& form, const std::vector<QWidget*>& widgets) {
    std::vector<int> ids;
    for (QWidget* widget : widgets) {
        ids.push_back(form.IdOf(widget));
    }
    return ids;
}

class DialogKeyboardTest : public testing::Test {
protected:
    ScriptedPrompts prompts;
};

TEST_F(DialogKeyboardTest, CommSelectTabVisitsPortsBaudButtonsAndCameraTypes) {
    Comm dialog;
    Show(dialog);
    ASSERT_EQ(QApplication::focusWidget(), dialog.Form().Control(Comm::kCom1));
    EXPECT_EQ(Ids(dialog.Form(), keyboard_test::TabCycle()),
              (std::vector<int>{Comm::kBaud9600, Comm::kOpen, Comm::kCancelButton, Comm::kDetect,
                                Comm::kCameraType0, Comm::kCom1}));
    // A board maker of one's own chosen: Tab enters the group there and goes on to the
    // library path and Browse.
    widget_test::Click(dialog.Form().Control(Comm::kOtherFactory));
    dialog.Form().Control(Comm::kOtherFactory)->setFocus(Qt::MouseFocusReason);
    const std::vector<int> withBoard = Ids(dialog.Form(), keyboard_test::TabCycle());
    ASSERT_GE(withBoard.size(), 3u);
    EXPECT_EQ(withBoard[0], Comm::kLibraryPath);
    EXPECT_EQ(withBoard[1], Comm::kBrowse);
    EXPECT_EQ(withBoard.back(), Comm::kOtherFactory);
    // Shift+Tab goes the same way back.
    const std::vector<int> back = Ids(dialog.Form(), keyboard_test::TabCycle(true));
    EXPECT_EQ(std::vector<int>(back.rbegin() + 1, back.rend()),
              std::vector<int>(withBoard.begin(), withBoard.end() - 1));
    dialog.EndDialog(2);
}

TEST_F(DialogKeyboardTest, ManualCommandTabVisitsEveryControl) {
    CManualCommandDlg dialog;
    Show(dialog);
    using namespace ManualCommandId;
    ASSERT_EQ(QApplication::focusWidget(), dialog.Form().Control(kExit));
    EXPECT_EQ(Ids(dialog.Form(), keyboard_test::TabCycle()),
              (std::vector<int>{kReceived, kSend, kRead, kTransmission, kExit}));
}

TEST_F(DialogKeyboardTest, CommandMenuTabVisitsEveryRowAndEachRadioGroupOnce) {
    CCommandMenuDlg dialog(TemplateLanguage::English);
    Show(dialog);
    using namespace CommandMenuId;
    ASSERT_EQ(QApplication::focusWidget(), dialog.Form().Control(kAllDataRead));
    const std::vector<int> cycle = Ids(dialog.Form(), keyboard_test::TabCycle());
    std::multiset<int> expected = {kAllDataRead, kAllDataWrite};
    for (int row = 0; row < 32; ++row) {
        expected.insert({AddressBox(row), DataBox(row), WriteButton(row), ReadButton(row)});
    }
    // The checked button of each group: area TG, page 00-1F, mode FPGA.
    expected.insert({1109, 1113, 1121});
    EXPECT_EQ(std::multiset<int>(cycle.begin(), cycle.end()), expected);
    ASSERT_FALSE(cycle.empty());
    EXPECT_EQ(cycle.back(), kAllDataRead);
    EXPECT_EQ(cycle.front(), kAllDataWrite);
}

// Every window a screen reader meets: no control without a name, no name on
// two controls of one window.
TEST_F(DialogKeyboardTest, ScreenReaderFindsEveryDialogControlNamedOnce) {
    Comm comm;
    CManualCommandDlg manual;
    CCommandMenuDlg english(TemplateLanguage::English);
    CCommandMenuDlg japanese(TemplateLanguage::Japanese);
    CSerialPortDlg port;
    const std::vector<std::pair<const char*, TemplateDialog*>> windows = {
        {"comm select", &comm},
        {"manual command", &manual},
        {"command menu", &english},
        {"command menu (ja)", &japanese},
        {"serial port", &port}};
    for (const auto& [title, dialog] : windows) {
        SCOPED_TRACE(title);
        Show(*dialog);
        const auto controls = keyboard_test::OperableControls(dialog);
        EXPECT_GE(controls.size(), 4u);
        for (const auto& control : controls) {
            EXPECT_FALSE(control.name.empty())
                << dialog->Form().IdOf(qobject_cast<QWidget*>(control.object));
        }
        const auto duplicates = keyboard_test::DuplicateNames(controls);
        for (const auto& [name, count] : duplicates) {
            ADD_FAILURE() << "\"" << name << "\" names " << count << " controls";
        }
        dialog->hide();
    }
    EXPECT_EQ(comm.Form().Control(Comm::kLibraryPath)->accessibleName(),
              QStringLiteral("Camera Link library path"));
    EXPECT_EQ(comm.Form().Control(Comm::kCom1)->accessibleName(),
              QStringLiteral("RS-232C Setting Open Port: COM 1"));
    EXPECT_EQ(comm.Form().Control(Comm::kCameraType0)->accessibleName(),
              QStringLiteral("SELECT CAMERA TYPE: VR-Q440PLK/SLK"));
    EXPECT_EQ(manual.Form().Control(ManualCommandId::kTransmission)->accessibleName(),
              QStringLiteral("Transmission Message"));
    EXPECT_EQ(english.Form().Control(CommandMenuId::DataBox(4))->accessibleName(),
              QStringLiteral("DATA 5"));
}

// A screen reader's Toggle on a push-like radio button is its click:
// "Other Factory" opens the library path for typing, as a click does.
TEST_F(DialogKeyboardTest, ToggleOnOtherFactoryOpensTheLibraryPath) {
    Comm dialog;
    Show(dialog);
    QWidget* other = dialog.Form().Control(Comm::kOtherFactory);
    ASSERT_FALSE(dialog.Form().Control(Comm::kLibraryPath)->isEnabled());
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(other);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::RadioButton);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.Form().Control(Comm::kCom1))->role(),
              QAccessible::RadioButton);
    ASSERT_NE(reader->actionInterface(), nullptr);
    reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(other)->isChecked());
    EXPECT_TRUE(reader->state().checked);
    EXPECT_TRUE(dialog.Form().Control(Comm::kLibraryPath)->isEnabled());
    dialog.EndDialog(2);
}

// --- The checked state in light and dark palettes ---

// The colour most pixels of `image` have: a button's face, whatever its text.
QColor FaceColour(const QImage& image) {
    std::map<QRgb, int> counts;
    const QRect inner = image.rect().adjusted(3, 3, -3, -3);
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    return QColor(most->first);
}

QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return dark;
}

struct PaletteCase {
    const char* name;
    QPalette (*palette)();
};

void PrintTo(const PaletteCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckedContrastTest : public testing::TestWithParam<PaletteCase> {};

// The serial port dialog's COM buttons and the communication dialog's port
// buttons are push-like radios: COM 1 checked, COM 2 not.
TEST_P(CheckedContrastTest, CheckedPushLikeRadioDiffersByAtLeastThreeToOne) {
    // A widget does not own the style it is given; this one outlives the dialog.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    Comm dialog;
    dialog.setStyle(fusion.get());
    dialog.setPalette(GetParam().palette());
    Show(dialog);
    auto* checked = qobject_cast<QAbstractButton*>(dialog.Form().Control(Comm::kCom1));
    auto* unchecked = qobject_cast<QAbstractButton*>(dialog.Form().Control(Comm::kCom1 + 1));
    ASSERT_TRUE(checked->isChecked());
    ASSERT_FALSE(unchecked->isChecked());
    // The focus frame is drawn on the focused button only; measure both alike.
    dialog.Form().Control(Comm::kOpen)->setFocus();
    const QColor checkedFace = FaceColour(checked->grab().toImage());
    const QColor uncheckedFace = FaceColour(unchecked->grab().toImage());
    const double ratio = ContrastRatio(checkedFace, uncheckedFace);
    EXPECT_GE(ratio, 3.0) << checkedFace.name().toStdString() << " against "
                          << uncheckedFace.name().toStdString();
    // The text on the checked face stays readable.
    const QColor text = CheckedTextColor(dialog.palette(), CheckedFaceColor(dialog.palette()));
    EXPECT_GE(ContrastRatio(text, CheckedFaceColor(dialog.palette())), 4.5);
    dialog.EndDialog(2);
}

INSTANTIATE_TEST_SUITE_P(Palettes, CheckedContrastTest,
                         testing::Values(PaletteCase{"Light", [] { return QPalette(); }},
                                         PaletteCase{"Dark", DarkPalette}),
                         [](const testing::TestParamInfo<PaletteCase>& info) {
                             return std::string(info.param.name);
                         });

// The contrast ratio itself, against figures worked out by hand.
TEST(ContrastRatio, KnownPairs) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 0.001);
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.02);
}

} // namespace
