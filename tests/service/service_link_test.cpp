// The service tools over a real serial link whose line is played by a script.
#include "camera_unit.h"
#include "error_codes.h"
#include "error_text.h"
#include "fake_service_link.h"
#include "link_frames.h"
#include "manual_command.h"
#include "recording_notifier.h"
#include "register_rows.h"
#include "scripted_channel.h"
#include "serial_link.h"
#include "service_link.h"

#include <gtest/gtest.h>

namespace {

// The "stale" start value shows whether a command overwrote the received box.
class ManualBoxes final : public ManualCommandView {
public:
    std::string TransmissionText() const override { return transmission; }
    void SetReceivedText(const std::string& text) override { received = text; }
    std::string transmission;
    std::string received = "stale";
};

class ServiceOverLink : public ::testing::Test {
protected:
    // The channel and the clock are attached before any transfer is made through `service`.
    ServiceOverLink() {
        link.AttachChannel(&channel);
        link.SetClock(&clock);
    }

    // The camera acknowledges the handshake and the frame, then (for a read)
    // sends `replyData` in a reply frame.
    void CameraAnswers(const std::string& replyData = {}) {
        // The first scripted answer acknowledges the ENQ handshake. The second acknowledges the
        // frame and, for a read, carries the reply frame right after the ACK.
        channel.Script({{kAck}, {kAck + (replyData.empty() ? "" : Frame(replyData))}});
    }

    VirtualClock clock;
    CCameraUnit link;
    ScriptedChannel channel{clock};
    SerialServiceLink service{link};
    RecordingNotifier notifier;
};

// A write with no reply gets no ACK back from the service, so the line holds only ENQ and the
// frame.
TEST_F(ServiceOverLink, RowWriteTravelsAsOneFrame) {
    FakeRowsView view;
    view.rows[0] = {"05", "7F"};
    CameraAnswers();
    EXPECT_EQ(WriteRow(service, view, RegisterMode::Fpga, RegisterArea::Tg, 0),
              RowOutcome::Transferred);
    EXPECT_EQ(channel.Written(), kEnq + Frame("00FF03057F0000"));
    EXPECT_TRUE(notifier.errors.empty());
}

// After the reply frame arrives the service sends an ACK. The six-character reply is shown as four
// characters for COMMON.
TEST_F(ServiceOverLink, RowReadShowsTheReplyAndAcknowledgesIt) {
    FakeRowsView view;
    view.rows[0] = {"0C", "0000"};
    CameraAnswers("01CE00");
    EXPECT_EQ(ReadRow(service, view, RegisterMode::Eeprom, RegisterArea::Common, 0),
              RowOutcome::Transferred);
    EXPECT_EQ(channel.Written(), kEnq + Frame("01FF810C000000") + kAck);
    EXPECT_EQ(view.rows[0].data, "01CE");
}

// Each row of a silent camera costs the four handshake attempts and one error box.
TEST_F(ServiceOverLink, SilentCameraGivesOneErrorPerRowOnRead) {
    // With nothing scripted the camera never answers.
    FakeRowsView view(FillRows(RegisterArea::Tg, 0));
    ReadAllRows(service, view, RegisterMode::Fpga, RegisterArea::Tg);
    ASSERT_EQ(notifier.errors.size(), 32u);
    EXPECT_EQ(link.LastError(), ErrTimeout);
    EXPECT_EQ(notifier.errors.front(), ErrorMessage(link.LastError()));
    // Thirty-two rows at four ENQ attempts each, and nothing else is written.
    EXPECT_EQ(channel.Written(), std::string(32 * 4, static_cast<char>(Ctrl::ENQ)));
    EXPECT_EQ(view.rows, FillRows(RegisterArea::Tg, 0));
}

// A manual read shows all six reply characters and returns their count.
TEST_F(ServiceOverLink, ManualReadShowsTheSixReplyCharacters) {
    ManualBoxes boxes;
    boxes.transmission = "01FF9008000000";
    CameraAnswers("414200");
    EXPECT_EQ(ManualRead(service, boxes), 6);
    EXPECT_EQ(boxes.received, "414200");
    EXPECT_EQ(channel.Written(), kEnq + Frame("01FF9008000000") + kAck);
}

// An empty box still goes out as a frame with no data characters, and the call returns 0.
TEST_F(ServiceOverLink, ManualSendOfAnEmptyBoxSendsAnEmptyFrame) {
    ManualBoxes boxes;
    CameraAnswers();
    EXPECT_EQ(ManualSend(service, boxes), 0);
    EXPECT_EQ(channel.Written(), kEnq + "\x02\x03"
                                        "FA");
    EXPECT_EQ(boxes.received, "");
}

// Twenty-three characters are refused before anything is written. The call returns the negated
// error code, and one error box is shown.
TEST_F(ServiceOverLink, ManualSendOfAnOverlongTextIsRefusedByTheLink) {
    ManualBoxes boxes;
    boxes.transmission = std::string(23, '0');
    EXPECT_EQ(ManualSend(service, boxes), -ErrMessageSize);
    EXPECT_TRUE(channel.writes.empty());
    EXPECT_EQ(notifier.errors, std::vector<std::string>{ErrorMessage(link.LastError())});
}

// The reply is cleared even when the transfer fails.
TEST_F(ServiceOverLink, FailedReceiveLeavesTheReplyEmpty) {
    std::string reply = "old";
    EXPECT_LT(service.SendReceive("01FF810C000000", reply), 0);
    EXPECT_EQ(reply, "");
}

} // namespace
