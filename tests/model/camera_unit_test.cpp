/*
 * Drives CCameraUnit's single and whole-camera parameter operations against FakeCamera, which sits
 * behind a ScriptedChannel driven by a VirtualClock. The tests check the frames the camera
 * received, the values the unit keeps, the return codes, and the status texts, errors and progress
 * the notifiers collect. The fixture builds a model's table, resets every value, attaches the
 * channel and clock, and routes each written frame to FakeCamera::Answer. Open-link failures are
 * checked on a bare unit with no channel.
 */
#include "camera_unit.h"
#include "frames.h"
#include "recording_notifier.h"
#include "scripted_channel.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using frames::kAck;
using frames::kEnq;

// A camera good enough for the parameter operations: acknowledges everything,
// answers reads from a register map, and can fall silent after a number of
// frames.
class FakeCamera {
public:
    // Stopping at the first failure depends on this order of checks: silence wins, an ENQ is
    // acknowledged, and non-frames are ignored. A frame that arrives when framesLeft is 0 is still
    // recorded but never answered.
    std::string Answer(const std::string& written) {
        if (silent)
            return "";
        if (written == kEnq)
            return kAck;
        if (written.empty() || written[0] != '\x02')
            return "";
        // Drops the leading \x02 and the last three bytes, leaving the message text that the tests
        // compare.
        const std::string text = written.substr(1, written.size() - 4);
        messages.push_back(text);
        if (framesLeft == 0) {
            silent = true;
            return "";
        }
        --framesLeft;
        // A read is a 14-character text whose command byte, hex at offset 4, has 0x80 set.
        // Example: "01FF810C000000" gives "81", so it is a read keyed "810C". "01FF010C01CE00"
        // gives "01", so it is a write and gets only an ACK.
        const bool read = text.size() == 14 && (std::stoi(text.substr(4, 2), nullptr, 16) & 0x80);
        if (!read)
            return kAck;
        const auto found = replies.find(text.substr(4, 4));
        // A register with no scripted reply answers "000000".
        return kAck + frames::Reply(found == replies.end() ? "000000" : found->second);
    }

    std::vector<std::string> messages;
    std::map<std::string, std::string> replies; // command+address -> reply data
    // -1 is decremented away from 0 and so never reaches it, which means every frame is answered.
    int framesLeft = -1;                        // frames answered before silence (-1: all)
    bool silent = false;
};

class CameraUnit : public testing::Test {
protected:
    // channel is built from clock, which works only because clock is declared before channel and
    // so is constructed first.
    explicit CameraUnit(int model = 0) : channel(clock) { UseModel(model); }

    void UseModel(int model) {
        unit.BuildTable(model);
        unit.ResetAllValues();
        unit.AttachChannel(&channel);
        unit.SetClock(&clock);
        // The responder captures this, and camera is a fixture member, so it lives as long as the
        // channel.
        channel.SetResponder([this](const std::string& w) { return camera.Answer(w); });
    }

    RecordingNotifier notifier;
    CCameraUnit unit;
    VirtualClock clock;
    ScriptedChannel channel;
    FakeCamera camera;
};

// 462 is 0x01CE, sent as the data "01CE00". Writing the value already held gives 0 instead of 1.
TEST_F(CameraUnit, WriteParameterSendsTheRegisterAndShowsProgress) {
    EXPECT_EQ(unit.WriteParameter(Param::Gain, 462), 1);
    EXPECT_EQ(camera.messages, std::vector<std::string>{"01FF010C01CE00"});
    EXPECT_EQ(notifier.statusTexts, std::vector<std::string>{"Sending GAIN data to camera..."});
    EXPECT_EQ(unit.WriteParameter(Param::Gain, 462), 0);
    EXPECT_EQ(unit.GetValue(Param::Gain, false), 462);
    EXPECT_TRUE(notifier.errors.empty());
}

// Row 16 has an empty name, hence the two spaces. Row 60 cannot be read, so only the earlier write
// reached the camera.
TEST_F(CameraUnit, ProgressTextWithTheEmptyName) {
    unit.WriteParameter(16, 3);
    EXPECT_EQ(notifier.statusTexts.back(), "Sending  data to camera...");
    EXPECT_EQ(unit.ReadParameter(60), 0);
    EXPECT_EQ(notifier.statusTexts.back(), "Uploading  data from camera...");
    EXPECT_EQ(camera.messages.size(), 1u) << "row 60 is not readable: no exchange";
}

// Without a main window no progress text is shown, but the frame is still sent.
TEST_F(CameraUnit, NoProgressTextBeforeTheMainWindowExists) {
    notifier.hasMainWindow = false;
    EXPECT_EQ(unit.WriteParameter(Param::Gain, 10), 1);
    EXPECT_TRUE(notifier.statusTexts.empty());
    EXPECT_EQ(camera.messages.size(), 1u);
}

// A time-out returns -5, the value keeps its reset 0, and exactly one error text is shown.
TEST_F(CameraUnit, FailedWriteKeepsTheValueAndShowsOneError) {
    camera.silent = true;
    EXPECT_EQ(unit.WriteParameter(Param::Gain, 100), -5);
    EXPECT_EQ(unit.GetValue(Param::Gain, false), 0);
    EXPECT_EQ(notifier.errors,
              std::vector<std::string>{
                  "ERROR - Communication time out detected.\nCheck the connection."});
}

// The reply "01CE00" for register 810C becomes 462. A second read that brings the same value
// returns 0.
TEST_F(CameraUnit, ReadParameterConvertsTheReply) {
    camera.replies["810C"] = "01CE00";
    EXPECT_EQ(unit.ReadParameter(Param::Gain), 1);
    EXPECT_EQ(unit.GetValue(Param::Gain, false), 462);
    EXPECT_EQ(notifier.statusTexts.back(), "Uploading GAIN data from camera...");
    EXPECT_EQ(unit.ReadParameter(Param::Gain), 0);
}

// With framesLeft at 5, rows 0 to 4 get "010000" and each holds 1. The sixth frame, row 5, is
// recorded but met with silence, so the whole call returns -5.
TEST_F(CameraUnit, ReadAllStopsAtTheFirstFailingRow) {
    for (const char* key : {"8106", "8108", "8104", "810F", "8110"})
        camera.replies[key] = "010000";
    camera.replies["8102"] = "000000"; // row 5, never answered
    camera.framesLeft = 5;             // rows 0 to 4 are answered, then silence
    EXPECT_EQ(unit.ReadAllParameters(), -5);
    EXPECT_EQ(notifier.errors.size(), 1u);
    for (int row = 0; row <= 4; ++row)
        EXPECT_EQ(unit.GetValue(row, false), 1) << row;
    EXPECT_EQ(unit.GetValue(Param::HdReset, false), 1) << "row 5 keeps its default";
    EXPECT_EQ(unit.GetValue(Param::DataBit, false), 1);
    EXPECT_TRUE(notifier.statusTexts.empty()) << "whole-camera operations show no progress";
}

// There are 49 readable rows, sent in row order. Since row 17 is skipped, message 17 carries row
// 18.
TEST_F(CameraUnit, ReadAllReadsEveryReadableRowInOrder) {
    EXPECT_EQ(unit.ReadAllParameters(), 1);
    ASSERT_EQ(camera.messages.size(), 49u);
    EXPECT_EQ(camera.messages.front(), "01FF8106000000");
    EXPECT_EQ(camera.messages[16], "01FF8119000000") << "row 16, then row 18: row 17 is empty";
    EXPECT_EQ(camera.messages[17], "01FF810A000000");
    EXPECT_EQ(camera.messages[26], "01FF9000000000");
    EXPECT_EQ(camera.messages.back(), "01FF8160000000");
}

// On model 0, write-all sends 26 frames and returns 0. No frame's command field reads "10".
TEST_F(CameraUnit, WriteAllOnModelZeroSkipsRow17AndTheIdentity) {
    EXPECT_EQ(unit.WriteAllParameters(), 0);
    ASSERT_EQ(camera.messages.size(), 26u);
    EXPECT_EQ(camera.messages.front(), "01FF0106010000");
    EXPECT_EQ(camera.messages[16], "01FF0119050000");
    EXPECT_EQ(camera.messages[17], "01FF010A070000");
    EXPECT_EQ(camera.messages.back(), "01FF012004D400");
    for (const std::string& m : camera.messages)
        EXPECT_NE(m.substr(4, 2), "10") << m;
}

// Model 4 adds row 17 as register 0113, giving 27 frames. Gain and black level go out as their
// reset values of 0.
TEST_F(CameraUnit, WriteAllOnModelFourSendsRow17) {
    UseModel(4);
    EXPECT_EQ(unit.WriteAllParameters(), 0);
    ASSERT_EQ(camera.messages.size(), 27u);
    EXPECT_EQ(camera.messages[17], "01FF0113000000");
    EXPECT_EQ(camera.messages[10], "01FF010C000000") << "gain 0";
    EXPECT_EQ(camera.messages[12], "01FF0117000000") << "black level 0 on model 4";
}

// Three frames are answered. The fourth is recorded and then meets silence, so the call stops with
// -5 and a single error.
TEST_F(CameraUnit, WriteAllStopsAtTheFirstFailure) {
    camera.framesLeft = 3;
    EXPECT_EQ(unit.WriteAllParameters(), -5);
    EXPECT_EQ(camera.messages.size(), 4u) << "the fourth frame found the camera silent";
    EXPECT_EQ(notifier.errors.size(), 1u);
}

// A library that cannot be loaded returns -4. The loader's reason goes with the error as its
// detail text.
TEST(CameraUnitOpen, UnloadableLibrary) {
    RecordingNotifier notifier;
    CCameraUnit unit;
    EXPECT_EQ(unit.OpenLibraryLink("/nonexistent/clsernone.dll"), -4);
    EXPECT_EQ(notifier.errors,
              std::vector<std::string>{"ERROR - Can not open communciation port."});
    EXPECT_FALSE(notifier.details.front().empty()) << "the loader's reason goes with the error";
}

// COM 11 is out of range and returns -2. The port number stays 0 and no port is open.
TEST(CameraUnitOpen, PortNumberOutOfRange) {
    RecordingNotifier notifier;
    CCameraUnit unit;
    EXPECT_EQ(unit.OpenComLink(11, 9600), -2);
    EXPECT_EQ(unit.PortNumber(), 0);
    EXPECT_FALSE(unit.IsPortOpen());
    EXPECT_EQ(notifier.errors,
              std::vector<std::string>{"ERROR - Communication port number invalid."});
}

// What a long operation reports as it goes: each completed row, counted
// among the rows it exchanges; row texts only for a notifier that asks.
class ProgressNotifier final : public UserNotifier {
public:
    explicit ProgressNotifier(bool rowTexts) : m_rowTexts(rowTexts) {}
    void ShowError(const std::string&, const std::string&) override {}
    void ShowBoardMessage(const std::string&, const std::string&) override {}
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    bool HasMainWindow() const override { return true; }
    // Records each (done, total) pair in the order it was reported.
    void SetProgress(int done, int total) override { steps.emplace_back(done, total); }
    // Decides whether the unit also sends a status text for each row.
    bool ShowsRowProgress() const override { return m_rowTexts; }

    std::vector<std::pair<int, int>> steps;
    std::vector<std::string> statusTexts;

private:
    bool m_rowTexts;
};

TEST_F(CameraUnit, WholeCameraOperationsReportEachCompletedRow) {
    const struct {
        const char* what;
        std::function<int()> run;
        std::uint8_t flag;
        bool rowTexts;
        const char* firstText; // with row texts
    } operations[] = {
        {"read all", [this] { return unit.ReadAllParameters(); }, kParamReadable, false, nullptr},
        {"write all", [this] { return unit.WriteAllParameters(); }, kParamWriteAll, false, nullptr},
        {"read all with row texts", [this] { return unit.ReadAllParameters(); }, kParamReadable,
         true, "Uploading AGC MODE data from camera..."},
        {"write all with row texts", [this] { return unit.WriteAllParameters(); }, kParamWriteAll,
         true, "Sending AGC MODE data to camera..."},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.what);
        ProgressNotifier progress(operation.rowTexts);
        // The previous notifier is restored before any ASSERT can return early, so the local
        // progress is never left installed after it is destroyed.
        UserNotifier* previous = InstallNotifier(&progress);
        const int result = operation.run();
        InstallNotifier(previous);
        ASSERT_GE(result, 0);
        // The expected count comes from the table's own flags: readable rows for read-all,
        // write-all rows for write-all. The steps must then run (1, rows), (2, rows) and so on up
        // to (rows, rows).
        int rows = 0;
        for (int index = 0; index < kParamCount; ++index) {
            rows += (unit.Entry(index).flags & operation.flag) ? 1 : 0;
        }
        ASSERT_EQ(progress.steps.size(), static_cast<std::size_t>(rows));
        for (int step = 0; step < rows; ++step) {
            EXPECT_EQ(progress.steps[static_cast<std::size_t>(step)],
                      std::make_pair(step + 1, rows));
        }
        if (operation.rowTexts) {
            ASSERT_EQ(progress.statusTexts.size(), static_cast<std::size_t>(rows));
            // Row texts come one per row, and the first is for AGC MODE.
            EXPECT_EQ(progress.statusTexts.front(), operation.firstText);
        } else {
            EXPECT_TRUE(progress.statusTexts.empty());
        }
    }
}

} // namespace
