// Start-up and shut-down of the whole application: the communication dialog
// answered through its widgets, then who reads and who writes the camera,
// in which order, and what the profile keeps.
#include "app_fixture.h"
#include "shell_strings.h"
#include "string_ids.h"
#include "string_table.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace app_test;

// Builds the text of an error box as the application shows it: the message after the "ERROR - "
// prefix.
std::string ErrorText(const char* message) {
    return std::string("ERROR - ") + message;
}

// Reads one integer entry from the profile file at `path`, passing -1 as the fallback so a missing
// entry can be told apart from a stored 0.
int ProfileInt(const std::string& path, const char* section, const char* entry) {
    return ProfileStore(path).GetInt(section, entry, -1);
}

// With a COM port and no file named, start-up reads every parameter once, and the panel then shows
// what the camera holds rather than defaults.
TEST_F(AppTest, ComPortWithoutFileReadsOnceThenShowsTheCameraValues) {
    MakeCamera();
    BuildTableFor();
    const ParamEntry& trigger = theCamera.Entry(Param::TriggerMode);
    // Register 1 is preset so the trigger mode the camera reports is 2, not the default; the later
    // checks on the document and on control 1068 only pass if the read value reached them.
    camera->SetRegister(1, trigger.writeCommand, trigger.address, {0x02, 0, 0});
    ASSERT_TRUE(Start(ChooseCom(1)));

    EXPECT_EQ(CameraModel, kDefaultModel);
    EXPECT_EQ(Received(), traffic::ReadAll(theCamera));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().windowTitle(), " VR-Q440PLK/SLK");
    EXPECT_EQ(Doc().PathName(), "");
    EXPECT_EQ(Doc().Title(), "Untitled");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().GetParam(Param::TriggerMode), 2);
    EXPECT_TRUE(View().Form().IsChecked(1068)) << "the panel shows the camera's trigger mode";
    EXPECT_EQ(theCamera.BaudRate(), 9600);
    EXPECT_TRUE(prompts.messages.empty());
}

// When a file is named with a COM port, its values are written and nothing is read: the traffic
// must equal the writes and nothing more.
TEST_F(AppTest, ComPortWithFileWritesTheFileWithoutReading) {
    MakeCamera();
    BuildTableFor();
    const std::vector<std::int32_t> values = OtherValues();
    const std::string file = WriteSettings("start.H57", values);

    ASSERT_TRUE(Start(ChooseCom(1), {file}));

    EXPECT_EQ(Received(), traffic::WriteAll(theCamera, values));
    EXPECT_EQ(CurrentValues(), values);
    EXPECT_EQ(Doc().PathName(), file);
    EXPECT_EQ(Doc().Title(), "start.H57");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Frame().windowTitle(), " VR-Q440PLK/SLK") << "the caption never names the file";
    // The trigger mode radio group's checked index is the file's trigger mode value, so the panel
    // follows the written file.
    EXPECT_EQ(View().Form().CheckedIndex(1066), values[Param::TriggerMode]);
}

// Through the serial library the order differs from a COM port: the simulator's log must show the
// full read first and then the file's writes, in that order.
TEST_F(AppTest, LibraryReadsFirstAndThenWritesTheCommandLineFile) {
    const std::string log = UseLibraryLog();
    BuildTableFor();
    const std::vector<std::int32_t> values = OtherValues();
    const std::string file = WriteSettings("lib.H57", values);

    ASSERT_TRUE(Start(ChooseLibraryFile(CLSERSIM_PATH), {file}));

    EXPECT_EQ(ReadLines(log),
              Concat(traffic::ReadAll(theCamera), traffic::WriteAll(theCamera, values)));
    EXPECT_EQ(CurrentValues(), values);
    EXPECT_TRUE(prompts.messages.empty());
    // The port pane changes only on an idle update, so the loop runs until idle before it is
    // checked.
    RunUntilIdle();
    EXPECT_EQ(PortPane(), " ?") << "no COM port while the library is in use";
}

TEST_F(AppTest, LibraryWithoutFileReadsOnce) {
    const std::string log = UseLibraryLog();
    ASSERT_TRUE(Start(ChooseLibraryFile(CLSERSIM_PATH)));
    EXPECT_EQ(ReadLines(log), traffic::ReadAll(theCamera));
    EXPECT_EQ(Doc().PathName(), "");
}

// Each known grabber maker's button loads that maker's library file, found
// under its Linux name in CLSERIALPATH; no other maker's name exists there.
TEST_F(AppTest, BoardMakerButtonsLoadTheirMakersLibrary) {
    // Each button is paired with the one library name it must load.
    const struct {
        int button;
        const char* linuxName;
    } makers[] = {
        {CCommSelectDlg::kEuresys, "libclseremc.so"},
        {CCommSelectDlg::kMatrox, "libclsermtx.so"},
        {CCommSelectDlg::kMatrixVision, "libclsermvg.so"},
    };
    // Each maker gets a fresh directory holding only its own name, linked to the simulator, so
    // loading succeeds only if the button chose that name. A log per maker keeps the traffic
    // apart, and the shut-down and cleared prompts let the next pass start from nothing.
    for (const auto& maker : makers) {
        SCOPED_TRACE(maker.linuxName);
        QTemporaryDir libraries;
        std::filesystem::create_symlink(CLSERSIM_PATH,
                                        libraries.filePath(maker.linuxName).toStdString());
        setenv("CLSERIALPATH", libraries.path().toLocal8Bit().constData(), 1);
        const std::string log = Path(std::string(maker.linuxName) + ".log");
        setenv("CLSERSIM_LOG", log.c_str(), 1);

        ASSERT_TRUE(Start(Choose({maker.button})));
        EXPECT_EQ(ReadLines(log), traffic::ReadAll(theCamera));
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{});
        theApp.ExitInstance();
        prompts.messages.clear();
    }
    unsetenv("CLSERIALPATH");
}

// ChooseCom's second argument picks a baud button by index; index 1, for example, must give 19200.
TEST_F(AppTest, BaudButtonsChooseTheLineSpeed) {
    MakeCamera();
    const int rates[] = {9600, 19200, 38400};
    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(Start(ChooseCom(1, index)));
        EXPECT_EQ(theCamera.BaudRate(), rates[index]);
        EXPECT_EQ(theCamera.PortNumber(), 1);
        theApp.ExitInstance();
    }
}

// COM 3 is mapped to a path that does not exist, so opening it fails; the error is shown once with
// the Stop icon, yet the main window still opens and shut-down still returns 0.
TEST_F(AppTest, AComPortThatCannotOpenIsShownAndTheApplicationRuns) {
    setenv("VRQ_COM3", Path("no-such-device").c_str(), 1);
    ASSERT_TRUE(Start(ChooseCom(3)));
    unsetenv("VRQ_COM3");
    ASSERT_EQ(prompts.Texts(),
              std::vector<std::string>{ErrorText("Can not open communciation port.")});
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(Frame().isVisible());
    // The pane keeps its first text until the idle update rewrites it to " ?".
    EXPECT_EQ(PortPane(), "COM8") << "until the first idle update";
    RunUntilIdle();
    EXPECT_EQ(PortPane(), " ?");
    EXPECT_EQ(theApp.ExitInstance(), 0);
    EXPECT_EQ(ProfileInt(ProfilePath(), "Settings", "COM Port"), 3)
        << "the port last tried is kept even though it did not open";
}

// All three ways of dismissing the dialog must end start-up alike: Start fails, the exit status is
// 1, no main frame is made, and the profile records port 0.
TEST_F(AppTest, CancellingTheDialogEndsWithStatusOneAndKeepsComPortZero) {
    const struct {
        const char* how;
        std::function<void(CCommSelectDlg&)> cancel;
    } ways[] = {
        {"CANCEL",
         [](CCommSelectDlg& d) { Click(d.Form().Control(CCommSelectDlg::kCancelButton)); }},
        {"Escape", [](CCommSelectDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](CCommSelectDlg& d) { d.close(); }},
    };
    // CTest starts every test in a process of its own, as a user starts the program.
    ASSERT_EQ(theCamera.PortNumber(), 0) << "a COM port was opened earlier in this process";
    // The profile is removed before each pass, so the 0 read back was written by this shut-down
    // and not left from an earlier pass.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        std::filesystem::remove(ProfilePath());
        EXPECT_FALSE(Start(way.cancel));
        EXPECT_EQ(theApp.ExitStatus(), 1);
        EXPECT_EQ(theApp.MainFrame(), nullptr) << "no window of the application exists";
        EXPECT_EQ(theApp.ExitInstance(), 1);
        EXPECT_EQ(ProfileInt(ProfilePath(), "Settings", "COM Port"), 0);
    }
}

// Three kinds of bad file: one that does not exist, one only three bytes long, and one of plain
// text. Each must show its own message, close the channel and exit with 1.
TEST_F(AppTest, ACommandLineFileThatCannotBeOpenedEndsTheApplication) {
    MakeCamera();
    const std::string cut = WriteFile("cut.H57", {23, 'V', 'R'});
    const std::string text(200, 'n');
    const std::string notes = WriteFile("notes.txt", {text.begin(), text.end()});
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {Path("missing.H57"), "Failed to open document."},
        {cut, "Unexpected file format."},
        {notes, "File type mismatch.\nFile \"notes.txt\" does not contain data for  "
                "VR-QXXPLK/SLK CONTROL apprication."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(Start(ChooseCom(1), {c.file}));
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(theCamera.IsPortOpen()) << "the channel is closed";
        EXPECT_EQ(theApp.ExitInstance(), 1);
        // No read happens either, since a named file replaces the first read.
        EXPECT_TRUE(Received().empty()) << "no first read when a file is named";
        prompts.messages.clear();
    }
}

// Five files are opened one after another; the recent list holds four of them, newest first, so
// files[4] leads and files[0] is gone.
TEST_F(AppTest, ShutDownKeepsTheComPortAndAtMostFourRecentFiles) {
    MakeCamera();
    setenv("VRQ_COM3", camera->SlavePath().c_str(), 1);
    ASSERT_TRUE(Start(ChooseCom(3)));
    unsetenv("VRQ_COM3");
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        files.push_back(WriteSettings("f" + std::to_string(i) + ".H57", CurrentValues()));
        ASSERT_EQ(Documents().OpenDocumentFile(files.back()), OpenResult::Opened);
    }
    EXPECT_EQ(Documents().RecentFiles(),
              (std::vector<std::string>{files[4], files[3], files[2], files[1]}));
    EXPECT_EQ(theApp.ExitInstance(), 0);

    // Shut-down writes the list out as File1 to File4, newest first; File5 stays empty.
    ProfileStore profile(ProfilePath());
    EXPECT_EQ(profile.GetInt("Settings", "COM Port", -1), 3);
    EXPECT_EQ(profile.GetString("Recent File List", "File1", ""), files[4]);
    EXPECT_EQ(profile.GetString("Recent File List", "File4", ""), files[1]);
    EXPECT_EQ(profile.GetString("Recent File List", "File5", ""), "");
}

// The profile's "Ports" section says where a COM port lives; the
// environment variable wins over it. The dialog shows the mapped path.
TEST_F(AppTest, ProfilePortsMapComPortsAndTheEnvironmentWins) {
    // Two simulated cameras, so the test can see which one was reached: the profile maps COM 2 to
    // the first.
    const auto fromProfile = PtyCamera::Start(kDefaultModel).value();
    const auto fromEnvironment = PtyCamera::Start(kDefaultModel).value();
    ProfileStore(ProfilePath()).WriteString("PORTS", "com2", fromProfile->SlavePath());

    std::string tooltip;
    // Records the second COM button's tooltip, which shows the mapped device path, and then
    // chooses COM 2.
    const auto answer = [&](CCommSelectDlg& dialog) {
        tooltip = dialog.Form().Control(CCommSelectDlg::kCom1 + 1)->toolTip().toStdString();
        ChooseCom(2)(dialog);
    };
    ASSERT_TRUE(Start(answer));
    EXPECT_EQ(tooltip, fromProfile->SlavePath());
    EXPECT_EQ(fromProfile->ReceivedMessages(), traffic::ReadAll(theCamera));
    theApp.ExitInstance();
    // Clearing the first camera's traffic here means its empty log after the second start proves
    // the environment mapping took over.
    fromProfile->ClearReceived();

    setenv("VRQ_COM2", fromEnvironment->SlavePath().c_str(), 1);
    ASSERT_TRUE(Start(answer));
    unsetenv("VRQ_COM2");
    EXPECT_EQ(tooltip, fromEnvironment->SlavePath());
    EXPECT_EQ(fromEnvironment->ReceivedMessages(), traffic::ReadAll(theCamera));
    EXPECT_TRUE(fromProfile->ReceivedMessages().empty());
}

// The serial-number tool writes "RECENT" and the panel reads "Recent": one section.
TEST_F(AppTest, ProfileSectionsMatchWithoutRegardToCase) {
    // The entry is stored under an upper-case section name; the serial number still appears, so
    // the section name is looked up without regard to case.
    ProfileStore(ProfilePath()).WriteInt("RECENT", "VR-Q410XLK", 1234567);
    MakeCamera();
    ASSERT_TRUE(Start(ChooseCom(1)));
    EXPECT_EQ(View().SerialText(), "1234567");
}

// The drag-enter must be accepted before the drop; the drop then opens the file as the document
// and writes its values to the camera.
TEST_F(AppTest, TheMainWindowOpensAtItsSizeAndTakesDroppedFiles) {
    StartOnCom1();
    EXPECT_EQ(Frame().size(), QSize(684, 440));
    EXPECT_TRUE(Frame().acceptDrops());

    const std::vector<std::int32_t> values = OtherValues();
    const std::string file = WriteSettings("dropped.H57", values);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);

    EXPECT_EQ(Doc().PathName(), file);
    EXPECT_EQ(CurrentValues(), values);
    EXPECT_EQ(Received(), traffic::WriteAll(theCamera, values));
}

// The camera names its own model; a different choice is pointed out once,
// after the first read, and changes nothing else.
struct MismatchCase {
    // Names the case in the test list, through PrintTo and the name generator below.
    std::string label;
    // The model the simulated camera reports, in MakeCamera's numbering.
    int cameraModel;
    int cameraType; // the button clicked in the dialog
    std::vector<std::string> shown;
};

// Tests are listed by their case name, not by a dump of the case.
void PrintTo(const MismatchCase& c, std::ostream* out) {
    *out << c.label;
}

// Each case is started on COM 1 with its camera-type button clicked in the dialog.
class ModelMismatchTest : public AppTest, public testing::WithParamInterface<MismatchCase> {};

// Any warning must be shown only after the first read and offer just OK. The chosen model stays in
// force and no traffic follows beyond the read.
TEST_P(ModelMismatchTest, IsShownOnceAfterTheFirstRead) {
    const MismatchCase& c = GetParam();
    MakeCamera(c.cameraModel);
    ASSERT_TRUE(
        Start(Choose({CCommSelectDlg::kCameraType0 + c.cameraType, CCommSelectDlg::kCom1})));
    EXPECT_EQ(prompts.Texts(), c.shown);
    for (const MessageBoxRequest& message : prompts.messages) {
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
    }
    EXPECT_EQ(CameraModel, CCommSelectDlg::ModelOfCameraType(c.cameraType)) << "the choice stands";
    EXPECT_EQ(Received(), traffic::ReadAll(theCamera)) << "nothing but the first read";
    EXPECT_TRUE(Frame().isVisible());
}

// The camera models and the camera-type buttons are numbered apart, so a matching pair need not
// share a number, as 3 and 4 in the last case show.
INSTANTIATE_TEST_SUITE_P(
    Startup, ModelMismatchTest,
    testing::Values(
        MismatchCase{"Q410CameraChosenAsQ440",
                     0,
                     0,
                     {"The connected camera reports VR-Q410PLK/SLK, but VR-Q440PLK/SLK was chosen. "
                      "Settings for another model can misconfigure the camera."}},
        MismatchCase{"QM21CameraChosenAsQ21",
                     6,
                     5,
                     {"The connected camera reports VR-QM21PLK/SLK, but VR-Q21PLK/SLK was chosen. "
                      "Settings for another model can misconfigure the camera."}},
        MismatchCase{"MatchingChoice", 3, 4, {}}),
    [](const auto& info) { return info.param.label; });

// A model name outside the known list is not compared with the choice, so no message appears.
TEST_F(AppTest, AnUnknownModelNameGivesNoMismatchWarning) {
    MakeCamera();
    CameraIdentity identity = camera->Identity();
    identity.model = "VR-X999PLK";
    ASSERT_TRUE(camera->SetIdentity(identity));
    ASSERT_TRUE(Start(ChooseCom(1)));
    EXPECT_TRUE(prompts.messages.empty());
}

// A silent camera gives a time-out box whose detail names both the mapped device and the COM port.
TEST_F(AppTest, ASilentCameraOnAMappedPortNamesTheDeviceInTheErrorBox) {
    MakeCamera();
    FaultSet silent;
    silent.silent = true;
    camera->SetFaults(silent);
    ASSERT_TRUE(Start(ChooseCom(1)));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "ERROR - Communication time out detected.\nCheck the connection.");
    EXPECT_EQ(prompts.messages[0].detail, "No answer on " + camera->SlavePath() + " (COM1)");
}

// Whatever sits at the profile's path, start-up goes on with defaults and
// the thing is left as it was.
TEST_F(AppTest, AProfileThatIsAFifoNeitherStallsStartUpNorIsReplaced) {
    // A FIFO at the profile's path; opening one to read blocks until a writer appears, so start-up
    // must notice the FIFO rather than open it. It warns on stderr naming the path, and the FIFO
    // is still a FIFO afterwards.
    ASSERT_EQ(::mkfifo(ProfilePath().c_str(), 0600), 0);
    MakeCamera();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start(ChooseCom(1)));
    theApp.ExitInstance();
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find(ProfilePath()), std::string::npos) << warning;
    EXPECT_EQ(std::filesystem::symlink_status(ProfilePath()).type(),
              std::filesystem::file_type::fifo);
    EXPECT_EQ(Received(), traffic::ReadAll(theCamera));
}

} // namespace
