// The Interface commands that open dialogs: Serial Port, Manual Command and
// Command Menu, in the ordinary and in the service build.
#include "app_fixture.h"
#include "manual_command_dlg.h"
#include "serial_port_dlg.h"
#include "service_build.h"

#include <QMenu>

namespace {

using namespace app_test;

// Returns the command ids of popup 1 in menu order, with 0 for each separator. This is the form
// the expected menus are written in.
std::vector<int> InterfaceItems(const CMainFrame& frame) {
    std::vector<int> ids;
    for (const QAction* action : frame.Popup(1)->actions()) {
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    }
    return ids;
}

// Makes the frame the active window, as accelerators need. Before a step is
// queued with OnNextModal: the wait runs the event loop.
void Activate(CMainFrame& frame) {
    // An ASSERT failure here only returns from this helper. The calling test carries on.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
}

void PressCtrl(CMainFrame& frame, Qt::Key key) {
    QTest::keyClick(&frame, key, Qt::ControlModifier);
}

// Only the file name decides, compared without case but with exact spacing. With no separator,
// "C:" stays part of the name, and a folder with the service name does not count.
TEST(ServiceBuildName, IsTheFileNameWithoutFolderAndExtensionInAnyCase) {
    const struct {
        const char* path;
        bool service;
    } cases[] = {
        {"service bench unlocked", true},
        {"/opt/vrq/Service Bench UNLOCKED", true},
        {"./SERVICE BENCH UNLOCKED.exe", true},
        {"C:service bench unlocked.bin", false}, // no folder separator here: a longer name
        {"/usr/bin/vrq-remote", false},
        {"/opt/service bench unlocked/vrq-remote", false},
        {"service bench unlocked2", false},
        {"service  bench unlocked", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsServiceBuildName(c.path), c.service) << c.path;
    }
    // Drops the folder and the extension but keeps the name's own case.
    EXPECT_EQ(ExecutableBaseName("/a/b/Service Bench Unlocked.exe"), "Service Bench Unlocked");
}

// The service build's Interface menu has six commands and a separator. The other two executables,
// including the hyphenated name, get three commands.
TEST(MainFrameMenu, OnlyTheServiceBuildKeepsTheServiceCommands) {
    const struct {
        const char* executable;
        std::vector<int> items;
    } cases[] = {
        {"/usr/local/bin/Service Bench Unlocked", {32777, 32773, 32775, 32781, 0, 32772, 32779}},
        {"/usr/bin/vrq-remote", {32773, 32775, 32781}},
        {"/usr/bin/service-bench-unlocked", {32773, 32775, 32781}},
    };
    for (const auto& c : cases) {
        CMainFrame frame(c.executable);
        ASSERT_EQ(frame.OnCreate(), 0);
        EXPECT_EQ(InterfaceItems(frame), c.items) << c.executable;
        // The status bar indicators and the caption are the same in every build.
        EXPECT_EQ(frame.StatusPanes().Indicators(), (std::vector<int>{0, 59142}));
        EXPECT_EQ(frame.windowTitle(), " VR-QXXPLK/SLK");
    }
}

class InterfaceTest : public AppTest {};

TEST_F(InterfaceTest, CtrlLAndCtrlPWorkInTheOrdinaryBuild) {
    StartOnCom1();
    // In the ordinary build neither command is in the menu, yet their accelerators still open the
    // dialogs.
    ASSERT_EQ(Frame().MenuAction(32772), nullptr);
    ASSERT_EQ(Frame().MenuAction(32779), nullptr);
    Activate(Frame());

    bool serialPortShown = false;
    OnNextModal([&](QDialog& dialog) {
        auto* serialPort = dynamic_cast<CSerialPortDlg*>(&dialog);
        serialPortShown = serialPort != nullptr;
        if (serialPort) {
            // Control 2 closes the dialog without acting, as the cancel test shows.
            Click(serialPort->Form().Control(2));
        }
    });
    PressCtrl(Frame(), Qt::Key_L);
    EXPECT_TRUE(serialPortShown);

    Activate(Frame());
    PressCtrl(Frame(), Qt::Key_P);
    ASSERT_NE(Doc().CommandMenuDialog(), nullptr);
    EXPECT_TRUE(Doc().CommandMenuDialog()->isVisible());
    // The command menu writes the Password 14940 once and reads nothing.
    EXPECT_EQ(Received(), (std::vector<std::string>{WriteMessage(Param::Password, 14940)}))
        << "Password 14940 written, nothing read";
}

// Start-up on COM `port` (at the baud button `baudIndex`), or over the
// library when `port` is 0; then Serial Port with OK.
struct SerialPreset {
    // 0 means the start-up goes over the Camera Link library instead of a COM port.
    int port;
    int baudIndex;
    int shownPort;  // button checked when the dialog opens
    int shownBaud;  // button checked when the dialog opens
    int openedPort; // what OK opens
    int openedBaud;
};

TEST_F(InterfaceTest, SerialPortIsPresetFromTheLinkAndOkReopensAndReadsAll) {
    // COM 2 at baud button 1 is shown as COM2 at 19200. COM 5, the library and COM 1 at baud
    // button 2 are all shown as COM1 at 9600, and OK then opens what is shown.
    const SerialPreset presets[] = {
        {2, 1, CSerialPortDlg::kCom2, CSerialPortDlg::kBaud19200, 2, 19200},
        {5, 0, CSerialPortDlg::kCom1, CSerialPortDlg::kBaud9600, 1, 9600},
        {0, 0, CSerialPortDlg::kCom1, CSerialPortDlg::kBaud9600, 1, 9600},
        {1, 2, CSerialPortDlg::kCom1, CSerialPortDlg::kBaud9600, 1, 9600},
    };
    MakeCamera();
    // Points COM 2 and COM 5 at the simulated camera, so start-up can open them.
    for (int port : {2, 5}) {
        setenv(("VRQ_COM" + std::to_string(port)).c_str(), camera->SlavePath().c_str(), 1);
    }
    UseLibraryLog();
    for (const SerialPreset& preset : presets) {
        SCOPED_TRACE("port " + std::to_string(preset.port));
        ASSERT_TRUE(Start(preset.port == 0 ? ChooseLibraryFile(CLSERSIM_PATH)
                                           : ChooseCom(preset.port, preset.baudIndex)));
        camera->ClearReceived();
        Doc().SetModifiedFlag(false);
        OnNextModal([&](QDialog& dialog) {
            auto& form = static_cast<CSerialPortDlg&>(dialog).Form();
            // The COM button that must not be checked when the dialog opens.
            const int other = preset.shownPort == CSerialPortDlg::kCom1 ? CSerialPortDlg::kCom2
                                                                        : CSerialPortDlg::kCom1;
            EXPECT_TRUE(form.IsChecked(preset.shownPort));
            EXPECT_FALSE(form.IsChecked(other));
            EXPECT_TRUE(form.IsChecked(preset.shownBaud));
            EXPECT_FALSE(form.IsEnabled(CSerialPortDlg::kBaud9600));
            EXPECT_FALSE(form.IsEnabled(CSerialPortDlg::kBaud19200));
            // Clicks the baud button that is not shown. For example, with kBaud9600 shown, the sum
            // minus kBaud9600 gives kBaud19200.
            Click(form.Control(CSerialPortDlg::kBaud19200 + CSerialPortDlg::kBaud9600 -
                               preset.shownBaud));
            EXPECT_TRUE(form.IsChecked(preset.shownBaud)) << "the baud buttons cannot be changed";
            // Control 1 is OK: it reopens the line and then reads all parameters.
            Click(form.Control(1));
        });
        ASSERT_TRUE(Frame().RouteCommand(32772));
        EXPECT_EQ(theCamera.PortNumber(), preset.openedPort);
        EXPECT_EQ(theCamera.BaudRate(), preset.openedBaud);
        EXPECT_TRUE(theCamera.IsPortOpen());
        EXPECT_EQ(Received(), traffic::ReadAll(theCamera));
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{});
        // Ends the application, so the next preset starts up from scratch.
        theApp.ExitInstance();
    }
    unsetenv("VRQ_COM2");
    unsetenv("VRQ_COM5");
}

// Picks COM 2 and then cancels. The port stays COM 1 at 19200, the rate that baud button 1 gives,
// and nothing is sent.
TEST_F(InterfaceTest, SerialPortCancelledTouchesNothing) {
    MakeCamera();
    ASSERT_TRUE(Start(ChooseCom(1, 1)));
    camera->ClearReceived();
    OnNextModal([](QDialog& dialog) {
        auto& form = static_cast<CSerialPortDlg&>(dialog).Form();
        Click(form.Control(CSerialPortDlg::kCom2));
        Click(form.Control(2));
    });
    ASSERT_TRUE(Frame().RouteCommand(32771));
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(theCamera.PortNumber(), 1);
    EXPECT_EQ(theCamera.BaudRate(), 19200);
    EXPECT_TRUE(theCamera.IsPortOpen());
}

TEST_F(InterfaceTest, ManualCommandEnterClosesTheConsoleAndThenEverythingIsRead) {
    // Starting from this executable path makes it the service build, so the Manual Command item
    // exists.
    StartOnCom1("/opt/vrq/Service Bench Unlocked");
    bool console = false;
    OnNextModal([&](QDialog& dialog) {
        console = dynamic_cast<CManualCommandDlg*>(&dialog) != nullptr;
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    Frame().MenuAction(32777)->trigger();
    EXPECT_TRUE(console);
    // Closing the console with Return is followed by a full read.
    EXPECT_EQ(Received(), traffic::ReadAll(theCamera));
}

// The document keeps one command menu: a second command only focuses it, a
// command after it was hidden makes a new one; every command writes the
// Password again.
TEST_F(InterfaceTest, CommandMenuIsKeptFocusedAndReplacedOnceHidden) {
    // A lower-case name is still the service build.
    StartOnCom1("/opt/vrq/service bench unlocked");
    const std::string password = WriteMessage(Param::Password, 14940);
    Frame().MenuAction(32779)->trigger();
    QPointer<CCommandMenuDlg> first = Doc().CommandMenuDialog();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    // Opening the command menu wrote the Password, and the document keeps the value written.
    EXPECT_EQ(Doc().GetParam(Param::Password), 14940);

    Doc().SetModifiedFlag(false);
    // The dialog is lowered and the frame activated, so the second command's focusing can be
    // observed.
    first->lower();
    Frame().activateWindow();
    ASSERT_TRUE(Frame().RouteCommand(32780));
    EXPECT_EQ(Doc().CommandMenuDialog(), first.data());
    EXPECT_TRUE(QTest::qWaitForWindowActive(first.data()));
    // Writing a Password equal to the stored one leaves the document unmodified.
    EXPECT_FALSE(Doc().IsModified()) << "the Password was 14940 already";
    EXPECT_EQ(Received(), (std::vector<std::string>{password, password}));

    // Escape only hides the dialog. The next command destroys the hidden one, which empties the
    // QPointer, and builds a new one that writes the Password a third time.
    QTest::keyClick(first.data(), Qt::Key_Escape);
    ASSERT_FALSE(first->isVisible());
    ASSERT_TRUE(Frame().RouteCommand(32779));
    EXPECT_TRUE(first.isNull()) << "the hidden dialog was destroyed";
    ASSERT_NE(Doc().CommandMenuDialog(), nullptr);
    EXPECT_TRUE(Doc().CommandMenuDialog()->isVisible());
    EXPECT_EQ(Received().size(), 3u);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(InterfaceTest, AFailedPasswordWriteIsFollowedByTheSerialNumberBox) {
    StartOnCom1();
    FaultSet faults;
    // Enough refusals for every frame the Password write can send.
    faults.nakFrames = 1000;
    camera->SetFaults(faults);
    ASSERT_TRUE(Frame().RouteCommand(32780));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(prompts.messages[0].text.rfind("ERROR - ", 0), 0u);
    const MessageBoxRequest& box = prompts.messages[1];
    // After the Stop error box, an ownerless box with no icon asks for the serial number. The
    // command menu stays open anyway.
    EXPECT_EQ(box.text,
              "This camera is not written the Serial Number.\nPlease tell design engineer.");
    EXPECT_EQ(box.caption, "VR-QXXSLK");
    EXPECT_EQ(box.icon, MessageIcon::None);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_TRUE(box.ownerless);
    ASSERT_NE(Doc().CommandMenuDialog(), nullptr);
    EXPECT_TRUE(Doc().CommandMenuDialog()->isVisible()) << "the dialog stays open";
}

TEST_F(InterfaceTest, SerialPortButtonsShowTheDevicesTheirComNumbersMapTo) {
    // The profile maps COM 2 to a device path. COM 1's device comes from the environment that
    // start-up uses.
    ProfileStore(ProfilePath()).WriteString("Ports", "COM2", "/dev/serial/by-id/usb-camera");
    StartOnCom1();
    std::string com1, com2;
    OnNextModal([&](QDialog& dialog) {
        auto& form = static_cast<CSerialPortDlg&>(dialog).Form();
        com1 = form.Control(CSerialPortDlg::kCom1)->toolTip().toStdString();
        com2 = form.Control(CSerialPortDlg::kCom2)->toolTip().toStdString();
        // Closes the dialog without acting, once the tooltips are read.
        Click(form.Control(2));
    });
    ASSERT_TRUE(Frame().RouteCommand(32771));
    EXPECT_EQ(com1, camera->SlavePath()) << "from the environment";
    EXPECT_EQ(com2, "/dev/serial/by-id/usb-camera") << "from the profile";
}

} // namespace
