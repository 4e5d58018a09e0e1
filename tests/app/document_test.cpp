// The settings document in the running application: saving and loading
// settings files, and the Interface commands Read From Camera and Write To
// Camera, against a simulated camera on COM 1.
#include "app_fixture.h"

#include <QLabel>
#include <QScrollBar>
#include <filesystem>

namespace {

using namespace app_test;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, because
// the stream iterator starts at its end.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every test here starts with the application already running on COM 1 against the simulated
// camera.
class DocumentTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartOnCom1();
    }

    // Sets the stored values without any traffic.
    static void Store(const std::vector<std::int32_t>& values) {
        // Expects `values` to hold at least kParamCount entries, indexed by parameter number.
        for (int i = 0; i < kParamCount; ++i) {
            theCamera.SetValue(i, values[static_cast<std::size_t>(i)], false);
        }
    }
};

// Save As writes the stored values without traffic. New and ResetAllValues then clear both the
// document and the camera, so every value seen after the open must come from the file.
TEST_F(DocumentTest, SaveThenLoadRestoresEveryValueAndWritesTheCameraOnce) {
    std::vector<std::int32_t> saved = OtherValues();
    // Rows that write-all never sends are kept in the file all the same.
    saved[Param::Password] = 14940;
    // Together with the row at index 60, these are rows the file must keep even though loading
    // never sends them.
    saved[Param::SerialNumber] = 0x31;
    saved[60] = 1234;
    Store(saved);
    const std::string file = Path("round.H57");
    prompts.AnswerFile(file);
    ASSERT_TRUE(Documents().OnFileSaveAs());

    const std::vector<std::uint8_t> bytes = FileBytes(file);
    // The file is 540 bytes: a 24-byte header plus 129 four-byte values. The header size and the
    // four bytes per value are the same figures the truncation test uses.
    ASSERT_EQ(bytes.size(), 540u);
    // The header opens with a length byte: 23 is the count of characters in "VR-H57 Data
    // Version1.00" that follows it.
    EXPECT_EQ(bytes[0], 23);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 24), "VR-H57 Data Version1.00");
    EXPECT_TRUE(Received().empty()) << "a save sends nothing";

    ASSERT_TRUE(Documents().OnFileNew());
    theCamera.ResetAllValues();
    // Opening a settings file both stores its values and writes them all to the camera.
    ASSERT_EQ(Documents().OpenDocumentFile(file), OpenResult::Opened);

    EXPECT_EQ(CurrentValues(), saved);
    // The open produces exactly one write-all sequence, built from the saved values, and nothing
    // else.
    EXPECT_EQ(Received(), traffic::WriteAll(theCamera, saved));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().PathName(), file);
    // Control 1066 is the panel's trigger-mode group. Its checked index must equal the loaded
    // TriggerMode value.
    EXPECT_EQ(View().Form().CheckedIndex(1066), saved[Param::TriggerMode])
        << "the panel shows the loaded values";
    EXPECT_TRUE(prompts.messages.empty());
}

// A foreign file is named in the message and not adopted: the document keeps
// its own name, path and modified flag, so a plain Save (Ctrl+S) writes the
// document's own file and leaves the foreign one as it was.
TEST_F(DocumentTest, AWrongFileTypeIsNamedAndNotAdopted) {
    // A named, opened document gives the refused file something to be compared against: a path, a
    // title and a recent-files entry.
    const std::string own = WriteSettings("own.H57", CurrentValues());
    ASSERT_EQ(Documents().OpenDocumentFile(own), OpenResult::Opened);
    Doc().SetModifiedFlag(true);
    // Drops the traffic from opening the document's own file, so only the traffic of the foreign
    // open is checked.
    camera->ClearReceived();
    std::filesystem::create_directory(Path("deep"));
    std::string text;
    // Twelve lines of plain text: a file that is not a settings file at all.
    for (int line = 1; line <= 12; ++line) {
        text += "line " + std::to_string(line) + " of somebody's notes\n";
    }
    const std::string file = WriteFile("deep/notes.txt", {text.begin(), text.end()});
    const std::vector<std::int32_t> before = CurrentValues();
    const QString caption = Frame().windowTitle();
    // The document is modified, so the open first asks whether to save. Answering No keeps the own
    // file unsaved until Ctrl+S, and makes the mismatch message the second of the two messages.
    prompts.AnswerMessage(MessageResult::No); // "Save changes to ...?"

    EXPECT_EQ(Documents().OpenDocumentFile(file), OpenResult::Failed);

    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text,
              "File type mismatch.\nFile \"notes.txt\" does not contain data for  VR-QXXPLK/SLK "
              "CONTROL apprication.");
    EXPECT_EQ(prompts.messages[1].buttons, MessageButtons::Ok);
    EXPECT_EQ(CurrentValues(), before);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(Doc().PathName(), own);
    EXPECT_EQ(Doc().Title(), "own.H57");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Documents().RecentFiles(), std::vector<std::string>{own});
    EXPECT_EQ(Frame().windowTitle(), caption);

    // Ctrl+S only reaches the frame once it is the active window.
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(FileBytes(file), std::vector<std::uint8_t>(text.begin(), text.end()))
        << "the foreign file is untouched";
    // Ctrl+S rewrote the own file as a full 540-byte settings file.
    EXPECT_EQ(FileBytes(own).size(), 540u);
}

// A file cut short stores nothing of what it holds and sends nothing; the
// panel goes on showing the values the camera has.
TEST_F(DocumentTest, ATruncatedFileChangesNothing) {
    // Opens a valid file first, so the document has a path and a clean modified flag for the
    // failed open to leave alone.
    const std::string own = WriteSettings("own.H57", CurrentValues());
    ASSERT_EQ(Documents().OpenDocumentFile(own), OpenResult::Opened);
    camera->ClearReceived();
    const std::vector<std::int32_t> before = CurrentValues();
    const int shownMode = View().Form().CheckedIndex(1066);
    std::vector<std::uint8_t> bytes = SettingsFile::Encode(OtherValues());
    // 24 header bytes, ten four-byte values and two bytes of the eleventh value: 66 bytes in all.
    bytes.resize(24 + 4 * 10 + 2); // ten values and half of the eleventh
    const std::string file = WriteFile("cut.H57", bytes);

    EXPECT_EQ(Documents().OpenDocumentFile(file), OpenResult::Failed);

    // The only message is this one. A truncated file raises no save prompt, because the document
    // is not modified.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Unexpected file format."});
    EXPECT_EQ(CurrentValues(), before);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(View().Form().CheckedIndex(1066), shownMode);
    EXPECT_EQ(Doc().PathName(), own);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Documents().RecentFiles(), std::vector<std::string>{own});
}

// A value no control can make, in a row that a write of all parameters
// sends, refuses the file as a damaged one: the message names the parameter,
// the value and the range, and nothing is stored or sent.
TEST_F(DocumentTest, AValueOutsideItsRangeRefusesTheFile) {
    // Each `named` is a prefix of the detail text, cut before the upper bound, and it is matched
    // with find. For PartialStart it stops even before the lower bound.
    const struct {
        int index;
        std::int32_t value;
        std::string named;
    } cases[] = {
        {Param::Gain, 70000, "GAIN: 70000 is outside its range 0 to "},
        {Param::TriggerMode, 9, "TRIGGER MODE: 9 is outside its range 0 to "},
        {Param::PartialStart, -5, "Partial Scan Start: -5 is outside its range "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        prompts.messages.clear();
        camera->ClearReceived();
        const std::vector<std::int32_t> before = CurrentValues();
        // Starts from OtherValues so that every other row is valid and only the case's value can
        // refuse the file.
        std::vector<std::int32_t> values = OtherValues();
        values[static_cast<std::size_t>(c.index)] = c.value;
        const std::string file = WriteSettings("range.H57", values);

        EXPECT_EQ(Documents().OpenDocumentFile(file), OpenResult::Failed);

        ASSERT_EQ(prompts.Texts(), std::vector<std::string>{"Unexpected file format."});
        EXPECT_NE(prompts.messages[0].detail.find(c.named), std::string::npos)
            << prompts.messages[0].detail;
        EXPECT_EQ(CurrentValues(), before);
        EXPECT_TRUE(Received().empty());
        // The refused file's path is never adopted.
        EXPECT_NE(Doc().PathName(), file);
    }
}

// A zero-byte file counts as opened: the document takes its path, but no value is loaded, nothing
// is sent and no message is shown.
TEST_F(DocumentTest, AnEmptyFileIsOpenedWithoutLoading) {
    const std::vector<std::int32_t> before = CurrentValues();
    const std::string file = WriteFile("empty.H57", {});
    EXPECT_EQ(Documents().OpenDocumentFile(file), OpenResult::Opened);
    EXPECT_EQ(CurrentValues(), before);
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(Doc().PathName(), file);
}

// Menu item and accelerator: the camera is written whatever becomes of the
// save prompt that follows.
TEST_F(DocumentTest, WriteToCameraOnAnUntitledDocumentWritesEvenWhenTheSaveIsCancelled) {
    // The same command is reached in two ways, through the menu action and through Ctrl+W. An
    // ASSERT inside the second lambda only leaves that lambda.
    const std::function<void()> commands[] = {
        [this] { Frame().MenuAction(32775)->trigger(); },
        [this] {
            Frame().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
            QTest::keyClick(&Frame(), Qt::Key_W, Qt::ControlModifier);
        },
    };
    for (const auto& command : commands) {
        // Marking the untitled document as modified makes the command follow its write with a save
        // prompt. No file answer is queued, so that prompt is cancelled.
        Doc().SetModifiedFlag(true);
        camera->ClearReceived();
        // Cleared on each pass, so exactly one prompt per command is checked.
        prompts.filePrompts.clear();
        command();
        EXPECT_EQ(Received(), traffic::WriteAll(theCamera, CurrentValues()));
        ASSERT_EQ(prompts.filePrompts.size(), 1u);
        const FilePromptRequest& prompt = prompts.filePrompts[0];
        EXPECT_TRUE(prompt.save);
        // An untitled document gives the prompt no title and no starting path.
        EXPECT_EQ(prompt.title, "");
        EXPECT_EQ(prompt.initialPath, "");
        EXPECT_EQ(prompt.defaultExtension, ".H57");
        ASSERT_EQ(prompt.filters.size(), 2u);
        EXPECT_EQ(prompt.filters[0].name, "VRH57 Files (*.h57)");
        EXPECT_EQ(prompt.filters[0].patterns, "*.h57;*.H57");
        EXPECT_EQ(prompt.filters[1].name, "All Files (*.*)");
        EXPECT_TRUE(Doc().IsModified()) << "nothing was saved";
        EXPECT_EQ(Doc().PathName(), "");
    }
    // Neither cancelled prompt may have left a settings file in the test folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString())) {
        EXPECT_NE(entry.path().extension(), ".H57") << "saved " << entry.path();
    }
}

// On a titled document, the save after the write starts at the document's own path. It writes the
// copy but keeps the document's name, path and recent-files list.
TEST_F(DocumentTest, WriteToCameraSavesACopyWithoutTakingItsName) {
    const std::string opened = WriteSettings("opened.H57", CurrentValues());
    ASSERT_EQ(Documents().OpenDocumentFile(opened), OpenResult::Opened);
    const std::vector<std::int32_t> values = OtherValues();
    // Changes the stored values without traffic, so the write-all traffic below can only come from
    // the command.
    Store(values);
    Doc().SetModifiedFlag(true);
    camera->ClearReceived();
    const std::string copy = Path("copy.H57");
    prompts.AnswerFile(copy);

    // RouteCommand returns true only when some handler took the command.
    ASSERT_TRUE(Frame().RouteCommand(32776));

    EXPECT_EQ(Received(), traffic::WriteAll(theCamera, values));
    ASSERT_EQ(prompts.filePrompts.size(), 1u);
    EXPECT_EQ(prompts.filePrompts[0].initialPath, opened);
    EXPECT_EQ(FileBytes(copy), SettingsFile::Encode(values));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().PathName(), opened);
    EXPECT_EQ(Doc().Title(), "opened.H57");
    EXPECT_EQ(Documents().RecentFiles(), std::vector<std::string>{opened});
}

TEST_F(DocumentTest, ReadFromCameraReadsAllShowsTheValuesAndMarksTheDocument) {
    // Both command ids must read all parameters. The camera register behind HdReset is preset to 1
    // for one id and 0 for the other, so each pass can tell that the read really fetched the
    // value.
    const ParamEntry& hdReset = theCamera.Entry(Param::HdReset);
    for (int id : {32773, 32774}) {
        SCOPED_TRACE(id);
        const int value = id == 32773 ? 1 : 0;
        camera->SetRegister(1, hdReset.writeCommand, hdReset.address,
                            {static_cast<std::uint8_t>(value), 0, 0});
        camera->ClearReceived();
        // Cleared so that IsModified afterwards proves the read marked the document.
        Doc().SetModifiedFlag(false);
        ASSERT_TRUE(Frame().RouteCommand(id));
        EXPECT_EQ(Received(), traffic::ReadAll(theCamera));
        EXPECT_EQ(Doc().GetParam(Param::HdReset), value);
        // The panel checks the button at 1097 plus the value read, for example 1098 when the
        // register held 1.
        EXPECT_TRUE(View().Form().IsChecked(1097 + value));
        EXPECT_TRUE(Doc().IsModified());
    }
}

// A transfer shows its progress text at once, painted before it ends, and
// the idle time after it puts "Ready" back.
TEST_F(DocumentTest, ProgressTextsArePaintedAtOnceAndReadyFollowsEveryTransfer) {
    // Records the label text at every paint event. It returns false so that the paint still
    // happens.
    struct PaintedTexts : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                texts.push_back(static_cast<QLabel*>(watched)->text().toStdString());
            }
            return false;
        }
        std::vector<std::string> texts;
    } painted;
    Frame().StatusPanes().Pane(0)->installEventFilter(&painted);
    // Lets the idle update run, so that each test starts from "Ready".
    RunUntilIdle();
    ASSERT_EQ(StatusText(), "Ready");

    const struct {
        const char* what;
        std::function<void()> transfer;
        const char* progress;
    } transfers[] = {
        {"panel click", [this] { Click(View().Form().Control(1177)); },
         "Sending DATA BIT data to camera..."},
        {"panel slider",
         [this] {
             // Puts Gain at 10 without traffic and refreshes the views, so the single slider step
             // starts from a known position and sends one message.
             theCamera.SetValue(Param::Gain, 10, false);
             Doc().RefreshAllViews();
             qobject_cast<QScrollBar*>(View().Form().Control(1024))
                 ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         },
         "Sending GAIN data to camera..."},
        {"command menu", [this] { Frame().RouteCommand(32780); },
         "Sending Password data to camera..."},
    };
    for (const auto& t : transfers) {
        SCOPED_TRACE(t.what);
        painted.texts.clear();
        camera->ClearReceived();
        t.transfer();
        // Each transfer sends exactly one message to the camera.
        EXPECT_EQ(Received().size(), 1u);
        // Painted before the transfer ended; the window may paint it again
        // while the transfer waits, but never anything else.
        ASSERT_FALSE(painted.texts.empty());
        // Every paint during the transfer showed the progress text and nothing else.
        EXPECT_EQ(painted.texts, std::vector<std::string>(painted.texts.size(), t.progress));
        EXPECT_EQ(StatusText(), t.progress);
        // Only the idle time after the transfer puts "Ready" back.
        RunUntilIdle();
        EXPECT_EQ(StatusText(), "Ready");
    }
}

TEST_F(DocumentTest, ThePortPaneShowsTheOpenComPort) {
    // The pane keeps its initial text until an idle update. After Close, the update shows " ?"
    // instead of a port.
    EXPECT_EQ(PortPane(), "COM8") << "until the first idle update";
    RunUntilIdle();
    EXPECT_EQ(PortPane(), "COM1");
    theCamera.Close();
    RunUntilIdle();
    EXPECT_EQ(PortPane(), " ?");
}

TEST_F(DocumentTest, AboutShowsTheAboutBox) {
    std::string caption;
    // Queued before the command, because the about box runs modally inside RouteCommand.
    OnNextModal([&](QDialog& dialog) {
        caption = dialog.windowTitle().toStdString();
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << "OK closes it";
    });
    ASSERT_TRUE(Frame().RouteCommand(57664));
    EXPECT_EQ(caption, "About VR-QXXP(S)LK");
}

} // namespace
