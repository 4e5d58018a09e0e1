// The manual command console with real widgets against a simulated camera.
#include "manual_command_dlg.h"
#include "service_control_ids.h"
#include "service_dialog_support.h"
#include "template_form.h"

#include <QTimer>

namespace {

using namespace service_test;
using ManualCommandId::kExit;
using ManualCommandId::kRead;
using ManualCommandId::kReceived;
using ManualCommandId::kSend;
using ManualCommandId::kTransmission;

// The fixture holds one manual command dialog per test. Tests that need a fresh dialog per case
// build their own.
class ManualCommandTest : public CameraDialogTest {
protected:
    // Runs the dialog modally and does `step` once its loop runs; a dialog
    // still open after the step is ended with 99 so that a failing test
    // cannot hang.
    int RunModal(const std::function<void()>& step) {
        QTimer::singleShot(0, &dialog, [this, step] {
            step();
            if (dialog.isVisible()) {
                dialog.EndDialog(99);
            }
        });
        // This returns the end code of the dialog, which is 99 when the step left it open.
        return dialog.DoModal();
    }

    // Box returns a control widget by id. Text reads a control's text back through the form.
    QWidget* Box(int id) { return dialog.Form().Control(id); }
    std::string Text(int id) const { return dialog.Form().Text(id); }

    CManualCommandDlg dialog;
};

TEST_F(ManualCommandTest, SendPassesTheTypedTextUnvalidated) {
    // Each case pairs what is typed with what must reach the camera. Lower-case letters arrive
    // raised, and text that is not hex is still sent.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"", ""}, // the empty message is framed with an empty payload
        {"00ff03057f0000", "00FF03057F0000"},
        {"hello, 42", "HELLO, 42"},
    };
    const int result = RunModal([&] {
        EXPECT_EQ(Text(kTransmission), "");
        EXPECT_EQ(Text(kReceived), "");
        for (const auto& c : cases) {
            // The camera's record is cleared so that each case sees only its own message.
            camera->ClearReceived();
            Type(Box(kTransmission), QString::fromUtf8(c.typed));
            EXPECT_EQ(Text(kTransmission), c.sent) << "the box raises letters as they are typed";
            Click(Box(kSend));
            EXPECT_EQ(camera->ReceivedMessages(), std::vector<std::string>{c.sent}) << c.typed;
            EXPECT_EQ(Text(kReceived), "");
        }
    });
    EXPECT_EQ(result, 99) << "Send leaves the dialog open";
    // The second message, which splits as 00FF, 03, 05 and 7F0000, is the one that leaves bytes 7F
    // 00 00 at 03/05.
    EXPECT_EQ(camera->Register(0, 0x03, 0x05), (CameraEngine::RegisterBytes{0x7F, 0x00, 0x00}));
    // No case raises a prompt.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ManualCommandTest, ReadShowsExactlyTheSixReplyCharacters) {
    // The read message 00FF 90 10 000000 uses 0x90, the Info read code (0x10 + 0x80), at address
    // 0x10.
    camera->SetRegister(0, 0x10, 0x10, {0x12, 0xAB, 0xCD});
    RunModal([&] {
        Type(Box(kTransmission), QStringLiteral("00FF9010000000"));
        Click(Box(kRead));
        // The three register bytes come back as six hex digits.
        EXPECT_EQ(Text(kReceived), "12ABCD");
        EXPECT_EQ(Text(kTransmission), "00FF9010000000");
    });
    EXPECT_EQ(camera->ReceivedMessages(), std::vector<std::string>{"00FF9010000000"});
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ManualCommandTest, FailuresShowTheLinkErrorAndLeaveTheReceivedBoxEmpty) {
    camera->SetRegister(0, 0x10, 0x10, {0x12, 0xAB, 0xCD});
    // Each button is pressed after a read filled the received box; the camera
    // then refuses every frame.
    for (const int button : {kRead, kSend}) {
        SCOPED_TRACE(button);
        CManualCommandDlg console;
        prompts.messages.clear();
        // Faults are cleared so that the first read succeeds and fills the received box.
        SetFaults([](FaultSet&) {});
        QTimer::singleShot(0, &console, [&] {
            Type(console.Form().Control(kTransmission), QStringLiteral("00FF9010000000"));
            Click(console.Form().Control(kRead));
            EXPECT_EQ(console.Form().Text(kReceived), "12ABCD");
            // From here on the camera refuses frames, so the press that follows fails.
            SetFaults([](FaultSet& f) { f.nakFrames = 1000; });
            Click(console.Form().Control(button));
            EXPECT_EQ(console.Form().Text(kReceived), "");
            EXPECT_EQ(console.Form().Text(kTransmission), "00FF9010000000");
            console.EndDialog(99);
        });
        console.DoModal();
        // Exactly one error box, reporting an unexpected character, follows the failed press.
        EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(ErrUnexpectedChar)});
        ASSERT_EQ(prompts.messages.size(), 1u);
        // The prompt is captioned with the application title.
        EXPECT_EQ(prompts.messages[0].caption, LoadString(StringId::kAppTitle));
    }
}

TEST_F(ManualCommandTest, SendAfterAReadEmptiesTheReceivedBox) {
    RunModal([&] {
        Type(Box(kTransmission), QStringLiteral("00FF9010000000"));
        Click(Box(kRead));
        // No register was set, so the reply is all zeros.
        EXPECT_EQ(Text(kReceived), "000000");
        Click(Box(kSend));
        EXPECT_EQ(Text(kReceived), "");
    });
    EXPECT_EQ(camera->ReceivedMessages(),
              (std::vector<std::string>{"00FF9010000000", "00FF9010000000"}));
}

TEST_F(ManualCommandTest, EnterInTheTransmissionBoxEndsTheDialogWithoutSending) {
    const int result = RunModal([&] {
        Type(Box(kTransmission), QStringLiteral("00FF03057F0000"));
        // Focus is asserted first so that the Return key reaches the transmission box.
        ASSERT_EQ(dialog.focusWidget(), Box(kTransmission));
        QTest::keyClick(Box(kTransmission), Qt::Key_Return);
    });
    // Enter ends the dialog with 1, the same code as Exit.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(camera->ReceivedMessages().empty());
}

TEST_F(ManualCommandTest, EnterOnAFocusedButtonPressesIt) {
    const int result = RunModal([&] {
        Type(Box(kTransmission), QStringLiteral("00FF03057F0000"));
        Box(kSend)->setFocus();
        QTest::keyClick(Box(kSend), Qt::Key_Return);
        // Pressing Send keeps the dialog open. The step's guard then ends it with 99.
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(result, 99);
    EXPECT_EQ(camera->ReceivedMessages(), std::vector<std::string>{"00FF03057F0000"});
}

TEST_F(ManualCommandTest, ExitEscapeAndTheCloseBoxEndTheDialog) {
    // Exit ends the dialog with 1. Escape and the close box both end it with 2.
    const struct {
        const char* way;
        std::function<void(CManualCommandDlg&)> end;
        int result;
    } cases[] = {
        {"Exit", [](CManualCommandDlg& d) { Click(d.Form().Control(kExit)); }, 1},
        {"Escape",
         [](CManualCommandDlg& d) {
             QTest::keyClick(d.Form().Control(kTransmission), Qt::Key_Escape);
         },
         2},
        {"close box", [](CManualCommandDlg& d) { d.close(); }, 2},
    };
    for (const auto& c : cases) {
        CManualCommandDlg console;
        QTimer::singleShot(0, &console, [&] {
            c.end(console);
            // A way that fails to end the dialog ends it with 99 instead, so the loop cannot hang.
            if (console.isVisible()) {
                console.EndDialog(99);
            }
        });
        EXPECT_EQ(console.DoModal(), c.result) << c.way;
    }
    // None of the ways of ending sends anything to the camera.
    EXPECT_TRUE(camera->ReceivedMessages().empty());
}

} // namespace
