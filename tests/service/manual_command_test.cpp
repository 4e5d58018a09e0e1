// The manual command console: the received box, the text sent, and the errors.
#include "fake_service_link.h"
#include "manual_command.h"

#include <gtest/gtest.h>

namespace {

// Records the received box over time, and what it held when the link was used.
class RecordingBoxes final : public ManualCommandView {
public:
    // Each time the transmission text is read, the received box's contents are logged. This shows
    // what the box held when the link was used. The log is mutable because this override is const.
    std::string TransmissionText() const override {
        receivedAtTransfer.push_back(received);
        return transmission;
    }
    void SetReceivedText(const std::string& text) override { received = text; }

    std::string transmission;
    std::string received;
    mutable std::vector<std::string> receivedAtTransfer;
};

class ManualCommand : public ::testing::Test {
protected:
    FakeServiceLink link;
    RecordingBoxes boxes;
};

TEST_F(ManualCommand, TextIsSentExactlyAsItStands) {
    // Empty, lower-case, spaced and non-hex texts all pass through Send and Read unchanged.
    for (const char* text : {"", "01FF010C01CE00", "hello 1a ", "0123456789ABCDEFGHIJKLMN"}) {
        boxes.transmission = text;
        ManualSend(link, boxes);
        ManualRead(link, boxes);
    }
    EXPECT_EQ(link.sent, (std::vector<std::string>{"", "01FF010C01CE00", "hello 1a ",
                                                   "0123456789ABCDEFGHIJKLMN"}));
    EXPECT_EQ(link.received, link.sent);
}

TEST_F(ManualCommand, ReadShowsTheReply) {
    // The fallback answers every call, since no queue is set.
    link.fallback = {6, "1A2B3C"};
    boxes.received = "old";
    EXPECT_EQ(ManualRead(link, boxes), 6);
    EXPECT_EQ(boxes.received, "1A2B3C");
    // The received box was emptied before the transfer, as "old" gives way to "".
    EXPECT_EQ(boxes.receivedAtTransfer, std::vector<std::string>{""});
    EXPECT_EQ(link.errorsShown, 0);
}

TEST_F(ManualCommand, FailedReadShowsTheErrorAndLeavesTheBoxEmpty) {
    // A negative result makes the fake drop the reply, so "ignored" never reaches the box.
    link.fallback = {-5, "ignored"};
    boxes.received = "old";
    EXPECT_EQ(ManualRead(link, boxes), -5);
    EXPECT_EQ(boxes.received, "");
    EXPECT_EQ(link.errorsShown, 1);
}

TEST_F(ManualCommand, SendAfterAReadEmptiesTheBoxEvenWhenItFails) {
    // The first answer lets the read succeed. The second makes the send fail with -20.
    link.answers = {{6, "ABCDEF"}, {-20, {}}};
    ManualRead(link, boxes);
    ASSERT_EQ(boxes.received, "ABCDEF");
    EXPECT_EQ(ManualSend(link, boxes), -20);
    EXPECT_EQ(boxes.received, "");
    // The box was already empty when the send used the link.
    EXPECT_EQ(boxes.receivedAtTransfer.back(), "");
    EXPECT_EQ(link.errorsShown, 1);
}

TEST_F(ManualCommand, SuccessfulSendShowsNothing) {
    boxes.received = "old";
    EXPECT_EQ(ManualSend(link, boxes), 0);
    EXPECT_EQ(boxes.received, "");
    EXPECT_EQ(link.errorsShown, 0);
}

} // namespace
