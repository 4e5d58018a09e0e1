/*
 * Drives CSerialLink's framing over a ScriptedChannel, which hands each scripted response to one
 * read in turn, records every write, read and purge with its virtual time, and moves the shared
 * VirtualClock on when a read waits out its timeout. The expectations show the exchange: a purge,
 * ENQ until ACK (four tries), then the STX/ETX frame, resent on NAK; a reply is then awaited,
 * NAKed if its check fails and ACKed when good, and a whole attempt is repeated up to four times.
 * An ENQ that follows a failure waits first for 20 ms with no bytes.
 */
#include "frames.h"
#include "scripted_channel.h"
#include "serial_link.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using frames::Frame;
using frames::kAck;
using frames::kEnq;
using frames::kNak;
using frames::Reply;
using Response = ScriptedChannel::Response;

const char* const kReadGain = "01FF810C000000";

class Framing : public testing::Test {
protected:
    // The channel and clock are attached here, so each test only scripts responses; with nothing
    // scripted every read waits out its timeout.
    Framing() : channel(clock) {
        link.AttachChannel(&channel);
        link.SetClock(&clock);
    }

    // The byte strings written, one per write call.
    std::vector<std::string> Writes() const {
        std::vector<std::string> all;
        for (const auto& w : channel.writes)
            all.push_back(w.bytes);
        return all;
    }
    std::vector<int> ReadTimeouts() const {
        std::vector<int> all;
        for (const auto& r : channel.reads)
            all.push_back(r.timeoutMs);
        return all;
    }

    CSerialLink link;
    VirtualClock clock;
    ScriptedChannel channel;
    // SendReceive writes the reply data here as a zero-terminated string, six characters for a
    // reply such as 01CE00.
    char reply[28] = {};
};

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

TEST_F(Framing, SilentCameraFailsAfterFourEnquiries) {
    // Each ENQ waits 1000 ms for its answer, so four unanswered ENQs bring the clock to 4000, and
    // the failure is the timeout code 5.
    EXPECT_EQ(link.Send("01FF0106010000"), -5);
    EXPECT_EQ(Writes(), Strings(4, kEnq));
    EXPECT_EQ(ReadTimeouts(), Ints(4, 1000));
    EXPECT_EQ(clock.now, 4000);
    for (const auto& w : channel.writes)
        EXPECT_EQ(w.timeoutMs, 1000);
}

TEST_F(Framing, AckAfterTheSecondEnquiry) {
    // The empty first response counts as an unanswered ENQ; after the ACK, the frame's
    // acknowledgement is awaited for 3000 ms.
    channel.Script({{""}, {kAck}, {kAck}});
    EXPECT_EQ(link.Send("01FF0106010000"), 0);
    EXPECT_EQ(Writes(), (Strings{kEnq, kEnq, Frame("01FF0106010000")}));
    EXPECT_EQ(ReadTimeouts(), (Ints{1000, 1000, 3000}));
    // The attempt makes exactly one purge, with the value 0x000C.
    EXPECT_EQ(channel.purges, Ints{0x000C});
}

TEST_F(Framing, FrameNakedThreeTimesThenAcknowledged) {
    // Three NAKs still allow a fourth sending of the frame, which the ACK ends.
    channel.Script({{kAck}, {kNak}, {kNak}, {kNak}, {kAck}});
    EXPECT_EQ(link.Send("01FF0106010000"), 0);
    const std::string frame = Frame("01FF0106010000");
    EXPECT_EQ(Writes(), (Strings{kEnq, frame, frame, frame, frame}));
}

TEST_F(Framing, FrameNakedFourTimesIsAnUnexpectedCharacter) {
    channel.Script({{kAck}, {kNak}, {kNak}, {kNak}, {kNak}});
    // The fourth NAK ends the message with code 20 and no further frame: one ENQ and four frames
    // make five writes.
    EXPECT_EQ(link.Send("01FF0106010000"), -20);
    EXPECT_EQ(link.LastError(), 20);
    EXPECT_EQ(channel.writes.size(), 5u);
}

TEST_F(Framing, MessageLengthLimit) {
    // 22 characters is the longest message, framed as 26 bytes: STX, the 22 characters, ETX and
    // two checksum digits. 23 characters fail with 26 before anything is purged or written, as the
    // fresh channel shows.
    const std::string longest(22, 'A');
    channel.Script({{kAck}, {kAck}});
    EXPECT_EQ(link.Send(longest.c_str()), 0);
    ASSERT_EQ(channel.writes.size(), 2u);
    EXPECT_EQ(channel.writes[1].bytes.size(), 26u);
    EXPECT_EQ(channel.writes[1].bytes, Frame(longest));

    ScriptedChannel fresh(clock);
    link.AttachChannel(&fresh);
    EXPECT_EQ(link.Send(std::string(23, 'A').c_str()), -26);
    EXPECT_TRUE(fresh.writes.empty());
    EXPECT_TRUE(fresh.purges.empty());
    EXPECT_EQ(link.LastError(), 26);
}

TEST_F(Framing, EmptyMessageIsLegal) {
    channel.Script({{kAck}, {kAck}});
    EXPECT_EQ(link.Send(""), 0);
    // Even an empty message is framed: STX, ETX and the checksum of those two bytes, 0xFA, as
    // upper-case hex digits.
    EXPECT_EQ(Writes(), (Strings{kEnq, std::string("\x02\x03"
                                                   "FA")}));
}

TEST_F(Framing, ReadExchangeAndItsTimeouts) {
    channel.Script({{kAck}, {kAck + Reply("01CE00")}});
    EXPECT_EQ(link.SendReceive(kReadGain, reply), 6);
    EXPECT_STREQ(reply, "01CE00");
    EXPECT_EQ(Writes(), (Strings{kEnq, Frame(kReadGain), kAck}));
    // The four waits: 1000 ms for the ENQ's answer, 3000 ms for the frame's, 4000 ms for the
    // reply's STX, then 1000 ms for the nine bytes after it (six data digits, ETX and two checksum
    // digits).
    EXPECT_EQ(ReadTimeouts(), (Ints{1000, 3000, 4000, 1000}));
    EXPECT_EQ(channel.reads.back().count, 9);
    EXPECT_EQ(channel.writes.back().timeoutMs, 1000);
}

TEST_F(Framing, CorruptedReplyIsNakedAndAwaitedAgain) {
    // The corrupt reply is NAKed, and the camera's resent reply, the next response, is accepted
    // and ACKed.
    channel.Script({{kAck}, {kAck + frames::CorruptReply("01CE00")}, {Reply("01CE00")}});
    EXPECT_EQ(link.SendReceive(kReadGain, reply), 6);
    EXPECT_STREQ(reply, "01CE00");
    EXPECT_EQ(Writes(), (Strings{kEnq, Frame(kReadGain), kNak, kAck}));
}

TEST_F(Framing, FourRejectedRepliesThenTheMessageIsSentAgain) {
    const std::string bad = frames::CorruptReply("01CE00");
    // The empty response after the fourth bad reply is taken before the next ENQ; the attempt then
    // starts again with a second purge, ENQ and frame.
    channel.Script(
        {{kAck}, {kAck + bad}, {bad}, {bad}, {bad}, {""}, {kAck}, {kAck + Reply("01CE00")}});
    EXPECT_EQ(link.SendReceive(kReadGain, reply), 6);
    const std::string frame = Frame(kReadGain);
    EXPECT_EQ(Writes(), (Strings{kEnq, frame, kNak, kNak, kNak, kNak, kEnq, frame, kAck}));
    EXPECT_EQ(channel.purges.size(), 2u) << "each message attempt starts with a purge";
}

// A camera resends its reply after every NAK, also after the fourth: those
// bytes are still coming when the attempt ends and must not be taken as the
// answer to the next ENQ.
TEST_F(Framing, TheReplyResentAfterTheLastNakIsDroppedBeforeTheNextEnquiry) {
    const std::string bad = frames::CorruptReply("01CE00");
    // The resent reply in {bad, 3} arrives at 3 ms, and the ENQ waits until 20 ms have passed
    // after it, so it goes out at 23 ms or later.
    channel.Script(
        {{kAck}, {kAck + bad}, {bad}, {bad}, {bad}, {bad, 3}, {kAck}, {kAck + Reply("01CE00")}});
    EXPECT_EQ(link.SendReceive(kReadGain, reply), 6);
    EXPECT_STREQ(reply, "01CE00");
    const std::string frame = Frame(kReadGain);
    EXPECT_EQ(Writes(), (Strings{kEnq, frame, kNak, kNak, kNak, kNak, kEnq, frame, kAck}));
    EXPECT_GE(channel.writes[6].atMs, 3 + 20) << "the ENQ waited for 20 ms of quiet";
}

// A reply that comes after the reply wait has given up is dropped too.
TEST_F(Framing, ALateReplyIsDroppedBeforeTheNextEnquiry) {
    channel.Script({{kAck}, {kAck}, {kAck}, {kAck + Reply("01CE00")}});
    // The late reply arrives at 4010, just after the 4000 ms reply wait ended, so the second ENQ
    // goes out at 4030, 20 ms after it.
    channel.Arrive(Reply("777777"), 4010);
    EXPECT_EQ(link.SendReceive(kReadGain, reply), 6);
    EXPECT_STREQ(reply, "01CE00");
    ASSERT_EQ(channel.writes.size(), 5u);
    EXPECT_EQ(channel.writes[2].bytes, kEnq);
    EXPECT_EQ(channel.writes[2].atMs, 4010 + 20);
}

// After a failed exchange the camera may still be answering it: the next
// exchange, too, starts on a quiet line, and a failure keeps its own code.
TEST_F(Framing, TheExchangeAfterAFailedOneStartsOnAQuietLine) {
    channel.Script({{kAck}, {kNak}, {kNak}, {kNak}, {kNak}});
    EXPECT_EQ(link.Send("01FF010C01CE00"), -20);
    // This ACK arrives at 5 ms after the failed Send and is still on the line when the next Send
    // begins, so that Send's ENQ goes out at 25 ms, not at once.
    channel.Arrive(kAck, 5);
    channel.Script({{kAck}, {kAck}});
    EXPECT_EQ(link.Send("01FF010C01CE00"), 0);
    // The success leaves LastError as it was, still holding the 20 from the failed Send.
    EXPECT_EQ(link.LastError(), 20) << "the dropped bytes and the quiet wait record nothing";
    ASSERT_EQ(channel.writes.size(), 7u);
    EXPECT_EQ(channel.writes[5].atMs, 5 + 20);
}

TEST_F(Framing, RejectedRepliesInEveryAttemptEndWithTheChecksumCode) {
    const std::string bad = frames::CorruptReply("01CE00");
    for (int attempt = 0; attempt < 4; ++attempt) {
        channel.Script({{kAck}, {kAck + bad}, {bad}, {bad}, {bad}, {""}});
    }
    // Four attempts, each ENQ, frame and four NAKs; the result is the checksum-mismatch code 25,
    // the code CheckReply gives a corrupted reply.
    EXPECT_EQ(link.SendReceive(kReadGain, reply), -25);
    EXPECT_EQ(channel.writes.size(), 4u * 6u) << "ENQ, frame and four NAKs, four times";
    EXPECT_EQ(channel.purges.size(), 4u);
}

TEST_F(Framing, RepliesThatNeverComeGiveTheTimeoutAfterFourAttempts) {
    for (int i = 0; i < 4; ++i)
        channel.Script({{kAck}, {kAck}});
    EXPECT_EQ(link.SendReceive(kReadGain, reply), -5);
    EXPECT_EQ(channel.writes.size(), 8u);
    // The ENQ and frame answers come at once, so only the four 4000 ms reply waits and the three
    // 20 ms quiet waits between attempts move the clock: 16060 ms.
    EXPECT_EQ(clock.now, 4 * 4000 + 3 * 20)
        << "the reply waits, and a quiet line of 20 ms before each new attempt";
}

TEST_F(Framing, StrayBytesBeforeTheReplyAreSkipped) {
    channel.Script({{kAck}, {kAck + kAck + "\x15z" + Reply("414200")}});
    EXPECT_EQ(link.SendReceive("01FF9008000000", reply), 6);
    EXPECT_STREQ(reply, "414200");
}

TEST_F(Framing, NoiseCannotKeepTheReplyWaitAlive) {
    channel.Script({{kAck}, {kAck}});
    // A byte every 100 ms: the wait for STX keeps its first deadline, so after the noise byte at
    // 100 ms the next read may wait only 3900 ms.
    for (int t = 100; t <= 60000; t += 100)
        channel.Arrive("x", t);
    EXPECT_LT(link.SendReceive(kReadGain, reply), 0);
    // The wait for STX gave up 4000 ms after it began although bytes kept
    // coming: the next message attempt's ENQ went out by then.
    ASSERT_GE(channel.writes.size(), 3u);
    EXPECT_EQ(channel.writes[2].bytes, kEnq);
    EXPECT_LE(channel.writes[2].atMs, 4000 + 100);
    EXPECT_EQ(channel.reads[2].timeoutMs, 4000);
    EXPECT_EQ(channel.reads[3].timeoutMs, 3900);
}

TEST_F(Framing, LowerCaseChecksumDigitsAreAccepted) {
    // The reply's checksum is in lower-case hex, and the last write is still the ACK.
    channel.Script({{kAck}, {kAck + Reply("01CE00", false)}});
    EXPECT_EQ(link.SendReceive(kReadGain, reply), 6);
    EXPECT_EQ(Writes().back(), kAck);
}

TEST_F(Framing, FailedSendIsNotRetriedBySendReceive) {
    // No ENQ is answered, so the message is never sent and SendReceive starts no second attempt:
    // four ENQs in all, unlike the four attempts that follow a sent message.
    EXPECT_EQ(link.SendReceive(kReadGain, reply), -5);
    EXPECT_EQ(Writes(), Strings(4, kEnq));
}

TEST(Checksum, WorkedExamples) {
    const std::string empty = "\x02\x03";
    // Worked values: STX and ETX alone give 0xFA, STX kReadGain ETX gives 0x11, and STX 01CE00 ETX
    // gives 0xB1; each input includes its STX and ETX bytes.
    EXPECT_EQ(CSerialLink::Checksum(reinterpret_cast<const std::uint8_t*>(empty.data()), 2), 0xFA);
    const std::string message = std::string("\x02") + kReadGain + "\x03";
    EXPECT_EQ(CSerialLink::Checksum(reinterpret_cast<const std::uint8_t*>(message.data()),
                                    static_cast<int>(message.size())),
              0x11);
    const std::string reply = "\x02"
                              "01CE00"
                              "\x03";
    EXPECT_EQ(CSerialLink::Checksum(reinterpret_cast<const std::uint8_t*>(reply.data()), 8), 0xB1);
}

TEST(HexToInt, DigitsOfEitherCase) {
    EXPECT_EQ(CSerialLink::HexToInt("1a", 2), 26);
    EXPECT_EQ(CSerialLink::HexToInt("FF", 2), 255);
    EXPECT_EQ(CSerialLink::HexToInt("01CE00", 6), 0x01CE00);
    // A length of zero or less reads no digits and gives 0.
    EXPECT_EQ(CSerialLink::HexToInt("7", 0), 0);
    EXPECT_EQ(CSerialLink::HexToInt("7", -1), 0);
}

// A reply is ten bytes: STX at 0, six data digits, ETX at 7 and checksum digits at 8 and 9.
// Length, STX, ETX, digits and checksum are checked in that order, with codes 21 to 25; the STX
// and ETX cases also break the next check, which shows which one comes first.
TEST(CheckReply, ChecksInOrder) {
    CSerialLink link;
    const auto check = [&](std::string bytes, int length = 10) {
        return link.CheckReply(reinterpret_cast<const std::uint8_t*>(bytes.data()), length);
    };
    const std::string good = Reply("01CE00");
    EXPECT_EQ(check(good), 0);
    EXPECT_EQ(check(good, 9), -21);
    std::string noStx = good;
    noStx[0] = 'x';
    noStx[7] = 'x';
    EXPECT_EQ(check(noStx), -22) << "the STX is checked before the ETX";
    std::string noEtx = good;
    noEtx[7] = 'x';
    noEtx[8] = 'G';
    EXPECT_EQ(check(noEtx), -23);
    std::string badDigit = good;
    badDigit[9] = 'G';
    EXPECT_EQ(check(badDigit), -24);
    EXPECT_EQ(check(frames::CorruptReply("01CE00")), -25);
    // CheckReply records its failure too, so LastError reads 25 after the last check.
    EXPECT_EQ(link.LastError(), 25);
}

} // namespace
