// The communication selection dialog on its own, with real widgets.
#include "camera_activity.h"
#include "camera_identity.h"
#include "camera_model.h"
#include "com_port_profile.h"
#include "comm_select_dlg.h"
#include "device_server.h"
#include "gui_notifier.h"
#include "profile_store.h"
#include "prompts.h"
#include "pty_camera.h"
#include "scripted_prompts.h"
#include "template_form.h"
#include "user_notifier.h"
#include "widget_driving.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace widget_test;
using Dlg = CCommSelectDlg;

// Drives the communication selection dialog modally with real widgets and checks what each control
// does. Choosing a COM port or a board maker sets m_connection and which baud and library controls
// are enabled. Camera-type buttons set the shared CameraModel at once, Browse fills the library
// path through the prompts, and Detect reads the model from a simulated camera on a pty, over a
// network line or through a library. Each step runs inside the dialog's own modal loop, and the
// recorded prompts are checked after DoModal returns. COM ports resolve through VRQ_COMn variables
// or a profile, which tests set before running and clear after.
const std::vector<int> kBaudControls = {Dlg::kBaud9600, Dlg::kBaud19200, Dlg::kBaud38400,
                                        Dlg::kBaudBox};
// kBaudControls are enabled only while a COM port is chosen, and kLibraryControls only while
// kOtherFactory is, as the next test checks for each choice.
const std::vector<int> kLibraryControls = {Dlg::kLibraryPath, Dlg::kLibraryLabel, Dlg::kBrowse};

class CommSelectTest : public testing::Test {
protected:
    // CameraModel outlives each test, so it starts at -1 to show whether this test's dialog set
    // it.
    void SetUp() override { CameraModel = -1; }

    // Runs the dialog modally and does `step` once its loop runs; a dialog
    // still open after the step is ended with 99.
    int Run(const std::function<void()>& step) {
        // The zero-delay timer fires only once DoModal's loop runs, and its context &dialog drops
        // it if the dialog goes away first. A step that pressed Open or Cancel has already hidden
        // the dialog, so only a step that leaves it open gets the forced 99.
        QTimer::singleShot(0, &dialog, [this, step] {
            step();
            if (dialog.isVisible()) {
                dialog.EndDialog(99);
            }
        });
        // DoModal blocks until the dialog ends: 1 for Open, 2 for Escape or Cancel, and 99 when
        // Run had to end it.
        return dialog.DoModal();
    }

    // Clicks the real widget, so a disabled control ignores the click just as it would for the
    // operator.
    void ClickId(int id) { Click(dialog.Form().Control(id)); }
    bool Enabled(int id) const { return dialog.Form().IsEnabled(id); }
    // Streams the control id on failure, so the log shows which control in the list had the wrong
    // state.
    void ExpectEnabled(const std::vector<int>& ids, bool enabled) const {
        for (int id : ids) {
            EXPECT_EQ(Enabled(id), enabled) << id;
        }
    }

    // Declared before dialog, so it is constructed first and destroyed last.
    ScriptedPrompts prompts;
    Dlg dialog;
};

// The same checks run twice: once pressing Return, which reaches Open as the default button, and
// once clicking Open.
TEST_F(CommSelectTest, OpenAtOnceChoosesCom1At9600AndTheFirstCameraType) {
    for (const bool byKey : {false, true}) {
        // A new dialog for each pass, so the key pass starts from the initial state and not from
        // the choices of the click pass.
        Dlg fresh;
        // Reset inside the loop, so the second pass proves that its own dialog set the model
        // again.
        CameraModel = -1;
        QTimer::singleShot(0, &fresh, [&] {
            EXPECT_TRUE(fresh.Form().IsChecked(Dlg::kCom1));
            EXPECT_TRUE(fresh.Form().IsChecked(Dlg::kBaud9600));
            EXPECT_TRUE(fresh.Form().IsChecked(Dlg::kCameraType0));
            if (byKey) {
                QTest::keyClick(&fresh, Qt::Key_Return);
            } else {
                Click(fresh.Form().Control(Dlg::kOpen));
            }
        });
        // 1 is the Open result. The members below hold what was chosen: a COM connection, port
        // index 0, baud index 0 and no library.
        EXPECT_EQ(fresh.DoModal(), 1);
        EXPECT_TRUE(fresh.m_accepted);
        EXPECT_EQ(fresh.m_connection, 0);
        EXPECT_EQ(fresh.m_portOrBoard, 0);
        EXPECT_EQ(fresh.m_baudIndex, 0);
        EXPECT_EQ(fresh.m_dllPath, "");
        // Camera type 0 maps to model 4, the first entry of the table in
        // CameraTypeButtonsSetTheModelAtOnce.
        EXPECT_EQ(CameraModel, 4) << "VR-Q440PLK/SLK";
    }
}

TEST_F(CommSelectTest, ButtonsSetTheConnectionAndWhatIsEnabled) {
    Run([&] {
        ExpectEnabled(kBaudControls, true);
        ExpectEnabled(kLibraryControls, false);
        ClickId(Dlg::kMatrox);
        EXPECT_EQ(dialog.m_connection, 1);
        ExpectEnabled(kBaudControls, false);
        ExpectEnabled(kLibraryControls, false);
        ClickId(Dlg::kOtherFactory);
        EXPECT_EQ(dialog.m_connection, 1);
        ExpectEnabled(kBaudControls, false);
        ExpectEnabled(kLibraryControls, true);
        // kCom1 + 6 is COM7. Choosing a port brings the connection back to 0 and clears the
        // board-maker button in the same group.
        ClickId(Dlg::kCom1 + 6);
        EXPECT_EQ(dialog.m_connection, 0);
        ExpectEnabled(kBaudControls, true);
        ExpectEnabled(kLibraryControls, false);
        EXPECT_FALSE(dialog.Form().IsChecked(Dlg::kOtherFactory))
            << "a COM port and a board maker are one group";
        // 38400 is chosen while the baud buttons are enabled. Matrox then disables them, so the
        // 9600 click that follows is lost.
        ClickId(Dlg::kBaud38400);
        ClickId(Dlg::kMatrox);
        ClickId(Dlg::kBaud9600);
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kBaud38400))
            << "disabled baud buttons take no click";
        ClickId(Dlg::kOpen);
    });
    EXPECT_TRUE(dialog.m_accepted);
    EXPECT_EQ(dialog.m_connection, 1);
    // The last connection choice was Matrox, so m_connection is 1. The baud index stays 2, the
    // third of 9600, 19200 and 38400, from the click made while it counted.
    EXPECT_EQ(dialog.m_portOrBoard, 11);
    EXPECT_EQ(dialog.m_baudIndex, 2);
}

TEST_F(CommSelectTest, CameraTypeButtonsSetTheModelAtOnce) {
    // models[i] is the model that camera-type button i selects. For example, index 3 gives model
    // 5.
    const int models[] = {4, 0, 1, 5, 3, 2, 6};
    Run([&] {
        for (int index = 0; index < Dlg::kCameraTypeCount; ++index) {
            ClickId(Dlg::kCameraType0 + index);
            EXPECT_EQ(CameraModel, models[index]) << dialog.Form().Text(Dlg::kCameraType0 + index);
            EXPECT_EQ(dialog.m_cameraType, index);
        }
    });
    // Indexes outside 0..6 map to -1 in both directions.
    EXPECT_EQ(Dlg::ModelOfCameraType(7), -1);
    EXPECT_EQ(Dlg::ModelOfCameraType(-1), -1);
    // The model was set without Open; Run's forced 99 leaves the dialog unaccepted.
    EXPECT_FALSE(dialog.m_accepted);
}

TEST_F(CommSelectTest, BrowsePutsTheChosenFileIntoTheBoxAndTheGroupsBackToTheMembers) {
    // Queues the answer the next file prompt returns.
    prompts.AnswerFile(std::string("/opt/grabber/libclserxyz.so"));
    Run([&] {
        ClickId(Dlg::kOtherFactory);
        ClickId(Dlg::kBrowse);
        EXPECT_EQ(dialog.Form().Text(Dlg::kLibraryPath), "/opt/grabber/libclserxyz.so");
        // After the prompt, the buttons are set back from the saved members. Index 0 shows as COM1
        // checked, while m_connection stays 1.
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kCom1)) << "the last saved index, as at first";
        EXPECT_FALSE(dialog.Form().IsChecked(Dlg::kOtherFactory));
        EXPECT_EQ(dialog.m_connection, 1);
        ClickId(Dlg::kOpen);
    });
    // Exactly one file prompt was shown. The fields below check the request: an open, not a save,
    // with the .so filter first, no starting path and both existence checks.
    ASSERT_EQ(prompts.filePrompts.size(), 1u);
    const FilePromptRequest& prompt = prompts.filePrompts[0];
    EXPECT_FALSE(prompt.save);
    EXPECT_EQ(prompt.title, "OPEN DLL FILE");
    ASSERT_EQ(prompt.filters.size(), 3u);
    EXPECT_EQ(prompt.filters[0].name, "Camera Link library (*.so)");
    EXPECT_EQ(prompt.filters[0].patterns, "*.so");
    EXPECT_EQ(prompt.filters[1].name, "dll file (*.dll)");
    EXPECT_EQ(prompt.filters[2].name, "all file (*.*)");
    EXPECT_EQ(prompt.selectedFilter, 0);
    EXPECT_EQ(prompt.initialPath, "");
    EXPECT_TRUE(prompt.options & FilePromptOption::kFileMustExist);
    EXPECT_TRUE(prompt.options & FilePromptOption::kPathMustExist);
    EXPECT_TRUE(prompt.ownerless);
    EXPECT_FALSE(dialog.m_browseBusy);
    EXPECT_EQ(dialog.m_connection, 1);
    EXPECT_EQ(dialog.m_portOrBoard, 0);
    EXPECT_EQ(dialog.m_dllPath, "/opt/grabber/libclserxyz.so");
}

TEST_F(CommSelectTest, ACancelledBrowseLeavesThePathAsItWas) {
    // Two answers in order: a path for the first Browse, then an empty optional, which stands for
    // a cancelled prompt, for the second.
    prompts.AnswerFile(std::string("/first.so"));
    prompts.AnswerFile(std::nullopt);
    Run([&] {
        ClickId(Dlg::kOtherFactory);
        ClickId(Dlg::kBrowse);
        ClickId(Dlg::kBrowse);
        EXPECT_EQ(dialog.Form().Text(Dlg::kLibraryPath), "/first.so");
    });
    EXPECT_EQ(dialog.m_dllPath, "/first.so");
    // Both prompts were shown; only the second one's empty answer was ignored.
    EXPECT_EQ(prompts.filePrompts.size(), 2u);
}

// A file prompt that lets the dialog be clicked while it is open.
class ReenteringPrompts final : public Prompts {
public:
    // Becomes the installed prompt handler for its lifetime and puts the previous one back in its
    // destructor, so it must be destroyed before anything that relies on the previous handler.
    explicit ReenteringPrompts(Dlg& dialog) : m_dialog(dialog) {
        m_previous = InstallPrompts(this);
    }
    ~ReenteringPrompts() override { InstallPrompts(m_previous); }
    MessageResult ShowMessage(const MessageBoxRequest&) override { return MessageResult::Ok; }
    // Clicks Browse again from inside the open prompt and records m_browseBusy at that moment. The
    // nested click must not open a second prompt.
    std::optional<std::string> PromptFile(const FilePromptRequest&) override {
        ++prompts;
        busyWhileOpen = m_dialog.m_browseBusy;
        Click(m_dialog.Form().Control(Dlg::kBrowse));
        return std::string("/chosen.so");
    }
    std::optional<std::string> PromptText(const TextPromptRequest&) override { return {}; }
    void Beep() override {}
    int prompts = 0;
    bool busyWhileOpen = false;

private:
    Dlg& m_dialog;
    Prompts* m_previous;
};

// Expects the single prompt count and the busy flag set while the prompt was open and cleared
// after it.
TEST_F(CommSelectTest, ASecondBrowseWhileThePromptIsOpenDoesNothing) {
    ReenteringPrompts reentering(dialog);
    Run([&] {
        ClickId(Dlg::kOtherFactory);
        ClickId(Dlg::kBrowse);
    });
    // One prompt in total, so the nested Browse click was turned away while the first prompt was
    // open.
    EXPECT_EQ(reentering.prompts, 1);
    EXPECT_TRUE(reentering.busyWhileOpen);
    EXPECT_FALSE(dialog.m_browseBusy);
    EXPECT_EQ(dialog.m_dllPath, "/chosen.so");
}

TEST_F(CommSelectTest, EscapeAndCancelLeaveTheDialogUnaccepted) {
    // Escape gives 2, the same result as the Cancel button below.
    EXPECT_EQ(Run([&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), 2);
    EXPECT_FALSE(dialog.m_accepted);
    // A second dialog, because the fixture's dialog has already run and closed.
    Dlg other;
    QTimer::singleShot(0, &other, [&] { Click(other.Form().Control(Dlg::kCancelButton)); });
    EXPECT_EQ(other.DoModal(), 2);
    EXPECT_FALSE(other.m_accepted);
}

TEST_F(CommSelectTest, EachComButtonShowsTheDevicePathItMapsTo) {
    // VRQ_COM3 replaces COM3's device path. Ports without a variable map COMn to /dev/ttyS(n-1),
    // so COM4 is /dev/ttyS3 and COM10 is /dev/ttyS9.
    setenv("VRQ_COM3", "/dev/serial/by-id/usb-camera", 1);
    Run([&] {
        EXPECT_EQ(dialog.Form().Control(Dlg::kCom1 + 2)->toolTip(), "/dev/serial/by-id/usb-camera");
        EXPECT_EQ(dialog.Form().Control(Dlg::kCom1 + 3)->toolTip(), "/dev/ttyS3");
        EXPECT_EQ(dialog.Form().Control(Dlg::kCom1 + 9)->toolTip(), "/dev/ttyS9");
    });
    unsetenv("VRQ_COM3");
}

// A machine's /dev with one USB adapter behind a by-id name, and the profile
// the dialog keeps its port choices in.
class ComMenuTest : public CommSelectTest {
protected:
    // Builds a private /dev tree under a temporary root, with one adapter node and its by-id link,
    // and points the dialog at it.
    void SetUp() override {
        CommSelectTest::SetUp();
        namespace fs = std::filesystem;
        // create_directories makes dev and dev/serial on the way.
        fs::create_directories(m_root / "dev/serial/by-id");
        // A character device stands for the adapter's node.
        fs::create_symlink("/dev/null", m_root / "dev/ttyUSB0");
        // The link is relative: from dev/serial/by-id, two levels up is dev, where ttyUSB0 is.
        fs::create_symlink("../../ttyUSB0", m_root / kById);
        dialog.SetDeviceRoot(m_root.string());
        // As the application does: COM numbers resolve through the profile
        // that the dialog stores into.
        InstallComPortProfile(&m_profile);
        // The same store is installed for COM lookups and given to the dialog for writing, so a
        // stored choice changes how the port resolves at once.
        dialog.SetProfile(&m_profile);
    }
    void TearDown() override {
        // The profile is uninstalled before its directory is removed.
        InstallComPortProfile(nullptr);
        std::filesystem::remove_all(m_root);
    }

    static constexpr const char* kById = "dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0";

    // Opens a fresh ProfileStore on the same file, so the result is what was written to disk, with
    // "" when the key is absent.
    std::string Stored(int port) const {
        return ProfileStore(m_profile.Path()).GetString("Ports", "COM" + std::to_string(port), "");
    }

    std::filesystem::path m_root = [] {
        // mkdtemp replaces XXXXXX in the writable buffer and creates a new directory with that
        // name.
        char pattern[] = "/tmp/vrq-machine-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    // Initialized after m_root because it is declared after it, and its path depends on m_root.
    ProfileStore m_profile{(m_root / "config/profile.ini").string()};
};

// Opens COM `port`'s menu the way `how` says, checks what it offers and
// clicks the entry that starts with `choice`.
void ChooseFromComMenu(Dlg& dialog, int port, const std::string& how, const std::string& choice,
                       std::vector<std::string>& offered) {
    // Port numbers start at 1, so COM3 is kCom1 + 2.
    QWidget* button = dialog.Form().Control(Dlg::kCom1 + port - 1);
    ASSERT_NE(button, nullptr);
    offered.clear();
    // A keyboard context-menu event goes to the focused control, so the window must be active and
    // the button must hold the focus first.
    if (how == "menu key") {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        button->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), button);
    }
    bool answered = false;
    // The right click or menu event below blocks while the menu runs. This zero-delay timer is
    // queued first, so it fires inside the menu's own loop once the popup is shown.
    QTimer::singleShot(0, &dialog, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu opened";
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            // Checked entries get " *", so one list compare covers both the entries and which one
            // is marked.
            offered.push_back(action->text().toStdString() + (action->isChecked() ? " *" : ""));
            // rfind(choice, 0) == 0 is a prefix match. If several entries match, the last one is
            // clicked.
            if (action->text().toStdString().rfind(choice, 0) == 0) {
                chosen = action;
            }
        }
        // Set before the assert, so answered shows that the menu opened even if the chosen entry
        // was missing.
        answered = true;
        ASSERT_NE(chosen, nullptr) << choice;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    });
    // Through the window, as the platform delivers them.
    QWindow* window = dialog.windowHandle();
    ASSERT_NE(window, nullptr);
    if (how == "right click") {
        // The right click goes through the window at the button's center mapped into dialog
        // coordinates, so Qt routes it to the button as a real click would be.
        QTest::mouseClick(window, Qt::RightButton, {},
                          button->mapTo(&dialog, button->rect().center()));
    } else {
        // The platform turns the menu key into a keyboard context-menu event
        // for the window (the offscreen platform leaves that to the test);
        // the window hands it to the focused control.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, {}, {});
        QApplication::sendEvent(window, &menuKey);
    }
    // False when no popup opened and the timer never ran inside a menu loop.
    EXPECT_TRUE(answered);
}

struct MenuStep {
    std::string label;
    int port;
    std::string how;
    std::string choice;
    std::vector<std::string> offered; // "*" marks the checked entry
    // Empty means no mapping is stored and the port uses its default.
    std::string stored;               // in the profile afterwards
    std::string tooltip;
};

TEST_F(ComMenuTest, AChoiceFromAComButtonsMenuIsKeptInTheProfile) {
    // The stored path is the machine's path: "/" plus the by-id name, not a path under the
    // temporary root.
    const std::string byId = std::string("/") + kById;
    const std::string adapter = "usb-FTDI_FT232R_A1B2C3-if00-port0 - serial port";
    const std::vector<MenuStep> steps = {
        {"right click on COM 3 maps the adapter",
         3,
         "right click",
         "usb-FTDI",
         {adapter, "Network line...", "Default (/dev/ttyS2) *"},
         byId,
         byId},
        {"the menu key on COM 3 shows the mapping and goes back to the default",
         3,
         "menu key",
         "Default",
         {adapter + " *", "Network line...", "Default (/dev/ttyS2)"},
         "",
         "/dev/ttyS2"},
        {"COM 10 offers its own default",
         10,
         "right click",
         "usb-FTDI",
         {adapter, "Network line...", "Default (/dev/ttyS9) *"},
         byId,
         byId},
    };
    // Steps run in order on one dialog, so step 2 sees the mapping step 1 stored. COM3's default
    // is /dev/ttyS2 and COM10's is /dev/ttyS9.
    Run([&] {
        for (const MenuStep& step : steps) {
            SCOPED_TRACE(step.label);
            std::vector<std::string> offered;
            ChooseFromComMenu(dialog, step.port, step.how, step.choice, offered);
            EXPECT_EQ(offered, step.offered);
            EXPECT_EQ(Stored(step.port), step.stored);
            EXPECT_EQ(dialog.Form().Control(Dlg::kCom1 + step.port - 1)->toolTip().toStdString(),
                      step.tooltip);
        }
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kCom1)) << "the menu does not select the port";
    });
    // A successful store shows no message box.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ComMenuTest, AProfileThatCannotBeWrittenSaysSo) {
    // A folder under /proc cannot be created, so writing this profile fails.
    ProfileStore unwritable("/proc/vrq-no-such-folder/profile.ini");
    // Only the dialog's store is swapped; COM lookups still go through the fixture's profile.
    dialog.SetProfile(&unwritable);
    Run([&] {
        std::vector<std::string> offered;
        ChooseFromComMenu(dialog, 2, "right click", "usb-FTDI", offered);
    });
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "The port setting cannot be kept in the profile.");
    // The message detail names the path that failed.
    EXPECT_NE(prompts.messages[0].detail.find("/proc/vrq-no-such-folder"), std::string::npos);
}

// A mistyped address is named and offered again to mend; the one that parses
// is kept, offered checked in the menu afterwards, and given up for the
// default like any other choice.
TEST_F(ComMenuTest, ANetworkLineTypedForAComPortIsKeptInTheProfile) {
    const std::string adapter = "usb-FTDI_FT232R_A1B2C3-if00-port0 - serial port";
    const std::string url = "rfc2217://10.1.3.20:4001";
    // The first answer has no port. It is reported and offered again for mending. The second
    // answer's surrounding spaces are trimmed before it is stored.
    prompts.AnswerText("rfc2217://10.1.3.20");
    prompts.AnswerText("  " + url + " ");
    Run([&] {
        std::vector<std::string> offered;
        ChooseFromComMenu(dialog, 4, "right click", "Network line", offered);
        EXPECT_EQ(Stored(4), url);
        EXPECT_EQ(dialog.Form().Control(Dlg::kCom1 + 3)->toolTip().toStdString(), url);

        // No third answer is queued, so this prompt comes back cancelled. The menu first lists the
        // stored line, checked, after the adapter.
        ChooseFromComMenu(dialog, 4, "menu key", "Network line", offered);
        EXPECT_EQ(offered, (std::vector<std::string>{adapter, url + " *", "Network line...",
                                                     "Default (/dev/ttyS3)"}));
        EXPECT_EQ(Stored(4), url) << "a cancelled prompt changes nothing";

        ChooseFromComMenu(dialog, 4, "right click", "Default", offered);
        EXPECT_EQ(Stored(4), "");
    });
    ASSERT_EQ(prompts.textPrompts.size(), 3u);
    EXPECT_EQ(prompts.textPrompts[0].title, "COM4 on the network");
    EXPECT_EQ(prompts.textPrompts[0].initialText, "rfc2217://");
    EXPECT_EQ(prompts.textPrompts[1].initialText, "rfc2217://10.1.3.20") << "offered to mend";
    EXPECT_EQ(prompts.textPrompts[2].initialText, url);
    // The only message is the one naming the missing port.
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"rfc2217://10.1.3.20: the port is missing (HOST:PORT)"}));
}

// A camera behind a real ser2net, reached by mapping a COM button to the
// server in its menu: Detect reads the model name over the network line.
TEST_F(ComMenuTest, DetectReadsTheModelOverANetworkLineChosenInTheMenu) {
    // The test needs the ser2net program.
    ASSERT_FALSE(DeviceServer::Program().empty()) << "ser2net is not installed";
    // Simulated camera reporting model 4 on a pty, served over the network by the DeviceServer
    // below.
    const auto camera = PtyCamera::Start(4).value();
    DeviceServer server(camera->SlavePath());
    ASSERT_TRUE(server.Ready()) << "ser2net did not start listening";
    // The network-line prompt is answered with the server's URL.
    prompts.AnswerText(server.TelnetUrl());
    Run([&] {
        std::vector<std::string> offered;
        ChooseFromComMenu(dialog, 5, "right click", "Network line", offered);
        // The menu stores the mapping but does not select the port, so COM5 is clicked before
        // Detect.
        ClickId(Dlg::kCom1 + 4);
        ClickId(Dlg::kDetect);
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kCameraType0 + Dlg::CameraTypeOfModel(4)));
        ClickId(Dlg::kOpen);
    });
    EXPECT_TRUE(prompts.messages.empty()) << prompts.Texts().front();
    EXPECT_EQ(Stored(5), server.TelnetUrl());
    // Port indexes start at 0, so COM5 is 4.
    EXPECT_EQ(dialog.m_portOrBoard, 4);
    EXPECT_EQ(CameraModel, 4);
    EXPECT_EQ(camera->ReceivedMessages().size(), 8u) << "the eight reads of the model name";
}

// Runs once for each model number given by the instantiation below.
class DetectTest : public CommSelectTest, public testing::WithParamInterface<int> {};

TEST_P(DetectTest, SelectsTheCameraTypeOfTheModelTheCameraNames) {
    const int model = GetParam();
    const auto camera = PtyCamera::Start(model).value();
    // COM4 is pointed at the pty of a camera reporting `model`.
    setenv("VRQ_COM4", camera->SlavePath().c_str(), 1);
    Run([&] {
        ClickId(Dlg::kCom1 + 3);
        ClickId(Dlg::kDetect);
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kCameraType0 + Dlg::CameraTypeOfModel(model)));
        EXPECT_EQ(CameraModel, model);
        ClickId(Dlg::kOpen);
    });
    unsetenv("VRQ_COM4");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(dialog.m_accepted);
    // COM4 is index 3.
    EXPECT_EQ(dialog.m_portOrBoard, 3);
    EXPECT_EQ(dialog.m_cameraType, Dlg::CameraTypeOfModel(model));
    // Detect sends exactly eight reads in this order and nothing else.
    EXPECT_EQ(camera->ReceivedMessages(),
              (std::vector<std::string>{"01FF9008000000", "01FF9009000000", "01FF900A000000",
                                        "01FF900B000000", "01FF900C000000", "01FF900D000000",
                                        "01FF900E000000", "01FF900F000000"}));
}

// Range(0, 7) gives models 0 to 6, one for each camera type, with names Model0 to Model6.
INSTANTIATE_TEST_SUITE_P(Models, DetectTest, testing::Range(0, 7),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

TEST_F(CommSelectTest, DetectReadsTheModelOverACameraLinkLibrary) {
    // The simulated Camera Link library reports the model given in CLSERSIM_MODEL, here 5.
    setenv("CLSERSIM_MODEL", "5", 1);
    Run([&] {
        ClickId(Dlg::kOtherFactory);
        // The library path is typed into the box rather than browsed; CLSERSIM_PATH comes from the
        // build.
        Type(dialog.Form().Control(Dlg::kLibraryPath), CLSERSIM_PATH);
        ClickId(Dlg::kDetect);
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kCameraType0 + Dlg::CameraTypeOfModel(5)));
        EXPECT_EQ(CameraModel, 5);
        // Detect picks the camera type only. The board-maker choice and connection 1 stay as they
        // were.
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kOtherFactory)) << "the channel choice stays";
        EXPECT_EQ(dialog.m_connection, 1);
    });
    unsetenv("CLSERSIM_MODEL");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(CommSelectTest, DetectTellsAnUnknownModelNameAndKeepsTheChoice) {
    const auto camera = PtyCamera::Start(0).value();
    CameraIdentity identity = camera->Identity();
    // The camera keeps everything else but reports a model name the dialog does not know.
    identity.model = "VR-X999PLK";
    ASSERT_TRUE(camera->SetIdentity(identity));
    setenv("VRQ_COM2", camera->SlavePath().c_str(), 1);
    Run([&] {
        // Camera type 2 is chosen before Detect. After the unknown name, it stays with its model,
        // 1 in the table above.
        ClickId(Dlg::kCameraType0 + 2);
        ClickId(Dlg::kCom1 + 1);
        ClickId(Dlg::kDetect);
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kCameraType0 + 2));
        EXPECT_EQ(CameraModel, Dlg::ModelOfCameraType(2));
    });
    unsetenv("VRQ_COM2");
    ASSERT_EQ(prompts.Texts(),
              std::vector<std::string>{"The camera reports the model name \"VR-X999PLK\", which is "
                                       "not a known model.\nChoose the camera type yourself."});
}

TEST_F(CommSelectTest, DetectWithoutACameraShowsTheTimeOutOnThePortItTried) {
    const auto camera = PtyCamera::Start(0).value();
    // A silent camera takes messages but never answers, so Detect runs into its time-out.
    FaultSet silent;
    silent.silent = true;
    camera->SetFaults(silent);
    setenv("VRQ_COM5", camera->SlavePath().c_str(), 1);
    GuiNotifier notifier;
    // A GuiNotifier shows the time-out as a box through the prompts. The previous notifier is put
    // back after the dialog.
    UserNotifier* previous = InstallNotifier(&notifier);
    Run([&] {
        ClickId(Dlg::kCom1 + 4);
        ClickId(Dlg::kDetect);
        EXPECT_TRUE(dialog.Form().IsChecked(Dlg::kCameraType0));
    });
    unsetenv("VRQ_COM5");
    InstallNotifier(previous);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "ERROR - Communication time out detected.\nCheck the connection.");
    // The detail names both the device path tried and the COM port it came from.
    EXPECT_EQ(prompts.messages[0].detail, "No answer on " + camera->SlavePath() + " (COM5)");
}

// Detect against a camera that does not answer, with the camera activity
// that start-up creates before the dialog: the dialog stays alive, the
// cursor is busy, Esc stops the detection without a box, and a detection
// against the camera once it answers works as ever.
TEST_F(CommSelectTest, DetectWaitsWithTheDialogAliveAndEscStopsIt) {
    // CancelSignal and CameraActivity are set up as at start-up, so Esc can stop the wait through
    // the notifier.
    CancelSignal cancel;
    CameraActivity activity(cancel);
    GuiNotifier notifier;
    notifier.SetActivity(&activity);
    UserNotifier* previous = InstallNotifier(&notifier);
    const auto camera = PtyCamera::Start(2).value();
    FaultSet silent;
    silent.silent = true;
    camera->SetFaults(silent);
    setenv("VRQ_COM3", camera->SlavePath().c_str(), 1);

    // Counts paint events reaching the dialog, to show it still repaints while Detect waits.
    widget_test::PaintCounter painted;
    dialog.installEventFilter(&painted);
    bool busyCursor = false;
    int paintsWhileWaiting = 0;
    QElapsedTimer sinceEscape;
    qint64 stopTook = -1;
    bool stoppedWithoutChange = false;
    // The operator's steps, each from the dialog's own loop: Detect against
    // the silent camera, Esc while it waits, then Detect once it answers.
    QTimer::singleShot(0, &dialog, [&] {
        // COM3 now resolves to the silent camera's pty.
        ClickId(Dlg::kCom1 + 2);
        // Both timers are queued before Detect, because the Detect click blocks until detection
        // ends. They fire in the loop that runs during the wait: at 300 ms to sample the cursor
        // and ask for a repaint, and at 700 ms to press Esc.
        QTimer::singleShot(300, &dialog, [&] {
            busyCursor = QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            painted.paints = 0;
            dialog.update(); // as an expose from the window system
        });
        QTimer::singleShot(700, &dialog, [&] {
            paintsWhileWaiting = painted.paints;
            sinceEscape.start();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        ClickId(Dlg::kDetect);
        // Time from Esc until Detect returned. It stays -1 if Detect ended before Esc was pressed.
        stopTook = sinceEscape.isValid() ? sinceEscape.elapsed() : -1;
        // The dialog must still be open with the first camera type checked, so the stop changed
        // nothing.
        stoppedWithoutChange = dialog.isVisible() && dialog.Form().IsChecked(Dlg::kCameraType0);
        // The camera answers again, so the Detect 100 ms later succeeds and selects model 2's type
        // before the dialog is ended with 99.
        camera->SetFaults(FaultSet{});
        QTimer::singleShot(100, &dialog, [&] {
            ClickId(Dlg::kDetect);
            dialog.EndDialog(99);
        });
    });
    // 99 comes from EndDialog in the last timer. Esc did not reach the dialog as a cancel, which
    // would give 2.
    EXPECT_EQ(dialog.DoModal(), 99) << "Esc stops the detection, not the dialog";
    unsetenv("VRQ_COM3");
    InstallNotifier(previous);

    EXPECT_TRUE(busyCursor);
    EXPECT_GT(paintsWhileWaiting, 0) << "the dialog did not paint while the camera was waited for";
    ASSERT_GE(stopTook, 0) << "the detection ended before Esc";
    // Detection stops within 400 ms of Esc.
    EXPECT_LT(stopTook, 400) << "Esc ends the wait at once (100 ms, with room for a loaded "
                                "machine)";
    EXPECT_TRUE(stoppedWithoutChange) << "a stop changes nothing";
    EXPECT_TRUE(prompts.messages.empty()) << "a stop is no failure";
    EXPECT_EQ(dialog.m_cameraType, Dlg::CameraTypeOfModel(2)) << "the next Detect works";
    EXPECT_EQ(CameraModel, 2);
}

} // namespace
