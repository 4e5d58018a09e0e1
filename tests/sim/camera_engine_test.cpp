#include "camera_engine.h"
#include "camera_model.h"
#include "model_test_names.h"
#include "param_table.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using simtest::Frame;

constexpr std::int64_t kMs = 1000; // the engine's clock counts microseconds

const std::string kEnq = "\x05";
const std::string kAck = "\x06";
const std::string kNak = "\x15";

// The reply to a read of a register holding zeros, and the same reply with
// its checksum digits inverted.
std::string ZeroReply() {
    return Frame("000000");
}
std::string CorruptedZeroReply() {
    const std::string good = ZeroReply();
    const int checksum = CSerialLink::HexToInt(good.c_str() + 8, 2);
    return good.substr(0, 8) + simtest::Hex2(checksum ^ 0xFF);
}

// Plays the PC against an engine, moving its clock by hand.
class EngineTest : public ::testing::Test {
protected:
    void Send(const std::string& bytes) {
        engine.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
    }
    std::string Take() {
        std::uint8_t buffer[256];
        const std::size_t n = engine.TakeOutput(buffer, sizeof buffer, now);
        return std::string(reinterpret_cast<const char*>(buffer), n);
    }
    // Handshake and frame; what the camera answered to the frame.
    std::string Exchange(const std::string& text) {
        Send(kEnq);
        EXPECT_EQ(Take(), kAck);
        Send(Frame(text));
        return Take();
    }
    // A register read accepted by the PC; the reply's six data characters.
    std::string ReadData(int command, int address, int memory = 0x01) {
        const std::string answer = Exchange(simtest::Hex2(memory) + "FF" + simtest::Hex2(command) +
                                            simtest::Hex2(address) + "000000");
        Send(kAck);
        EXPECT_EQ(answer.size(), 11u) << "ACK and a 10-byte reply";
        return answer.size() == 11 ? answer.substr(2, 6) : std::string();
    }

    CameraEngine engine = CameraEngine::ForModel(0).value();
    std::int64_t now = 1000 * kMs;
};

TEST_F(EngineTest, AnswersEnqWithAck) {
    Send(kEnq);
    EXPECT_EQ(Take(), kAck);
    EXPECT_FALSE(engine.NextEventUs().has_value());
}

TEST_F(EngineTest, IgnoresAFrameWithoutHandshake) {
    Send(Frame("01FF010C01CE00"));
    EXPECT_EQ(Take(), "");
    EXPECT_TRUE(engine.ReceivedMessages().empty());
}

TEST_F(EngineTest, RejectsABadChecksumAndTakesTheResentFrame) {
    Send(kEnq);
    Take();
    std::string broken = Frame("01FF010C01CE00");
    broken.back() = broken.back() == '0' ? '1' : '0';
    Send(broken);
    EXPECT_EQ(Take(), kNak);
    EXPECT_TRUE(engine.ReceivedMessages().empty());
    Send(Frame("01FF010C01CE00"));
    EXPECT_EQ(Take(), kAck);
    EXPECT_EQ(engine.ReceivedMessages(), std::vector<std::string>{"01FF010C01CE00"});
}

TEST_F(EngineTest, StoresAWriteAsItCameAndReadsItBack) {
    EXPECT_EQ(Exchange("01FF010C01CE00"), kAck);
    EXPECT_EQ(engine.Register(0x01, 0x01, 0x0C), (CameraEngine::RegisterBytes{0x01, 0xCE, 0x00}));
    EXPECT_EQ(Exchange("01FF810C000000"), kAck + "\x02"
                                                 "01CE00"
                                                 "\x03"
                                                 "B1");
    EXPECT_EQ(engine.ReceivedMessages(),
              (std::vector<std::string>{"01FF010C01CE00", "01FF810C000000"}));
}

TEST_F(EngineTest, KeepsMemoriesAndAreasApart) {
    Exchange("00FF0305ABCDEF");
    EXPECT_EQ(ReadData(0x83, 0x05, 0x00), "ABCDEF");
    EXPECT_EQ(ReadData(0x83, 0x05, 0x01), "000000");
    EXPECT_EQ(ReadData(0x82, 0x05, 0x00), "000000");
}

TEST_F(EngineTest, AcknowledgesOtherTextsWithoutReplying) {
    for (const std::string text : {"", "HELLO", "01FE810C000000", "01FF810C00000G"}) {
        EXPECT_EQ(Exchange(text), kAck) << "'" << text << "'";
        EXPECT_EQ(engine.ReceivedMessages().back(), text);
    }
    EXPECT_EQ(engine.ReceivedMessages().size(), 4u);
}

TEST_F(EngineTest, RefusesATextLongerThan22Characters) {
    Send(kEnq);
    Take();
    Send(Frame(std::string(23, 'A')));
    EXPECT_EQ(Take(), kNak);
    EXPECT_TRUE(engine.ReceivedMessages().empty());
}

TEST_F(EngineTest, StartsOverOnEnqInsideAFrame) {
    Send(kEnq);
    Take();
    Send("\x02"
         "01FF01");
    Send(kEnq);
    EXPECT_EQ(Take(), kAck);
    Send(Frame("01FF010C01CE00"));
    EXPECT_EQ(Take(), kAck);
    EXPECT_EQ(engine.ReceivedMessages(), std::vector<std::string>{"01FF010C01CE00"});
}

// A camera does not give up on a reply: every NAK brings it again, until an
// ACK or a new ENQ ends the exchange.
TEST_F(EngineTest, ResendsARejectedReplyAfterEveryNak) {
    const std::string reply = "\x02"
                              "01CE00"
                              "\x03"
                              "B1";
    Exchange("01FF010C01CE00");
    EXPECT_EQ(Exchange("01FF810C000000"), kAck + reply);
    for (int nak = 1; nak <= 20; ++nak) {
        Send(kNak);
        EXPECT_EQ(Take(), reply) << "after NAK " << nak;
    }
    Send(kEnq);
    EXPECT_EQ(Take(), kAck);
    Send(kNak);
    EXPECT_EQ(Take(), "") << "the ENQ ended the exchange";
}

TEST_F(EngineTest, AnAcceptedReplyEndsTheExchange) {
    Exchange("01FF810C000000");
    Send(kAck);
    Send(kNak);
    EXPECT_EQ(Take(), "");
}

TEST_F(EngineTest, DiscardsOnlyOutputAlreadySent) {
    FaultSet faults;
    faults.replyDelayMs = 50;
    engine.SetFaults(faults);
    Send(kEnq);
    Take();
    Send(Frame("01FF810C000000"));
    engine.DiscardOutput(now);
    now += 50 * kMs;
    EXPECT_EQ(Take(), ZeroReply());
}

TEST_F(EngineTest, IdentitySetAndReadBack) {
    const CameraIdentity identity{"ACME", "VR-TEST", "7654321", "2013"};
    ASSERT_TRUE(engine.SetIdentity(identity));
    EXPECT_EQ(engine.Identity(), identity);
    EXPECT_EQ(ReadData(0x90, 0x00), "414300"); // "AC"
    EXPECT_EQ(ReadData(0x90, 0x14), "323000"); // "20"

    CameraIdentity tooLong = identity;
    tooLong.serial = "123456789";
    EXPECT_FALSE(engine.SetIdentity(tooLong));
    EXPECT_EQ(engine.Identity(), identity);

    // A serial-number write: two characters a register, first in the low byte.
    Exchange("01FF1010393800");
    EXPECT_EQ(engine.Identity().serial, "9854321");
}

TEST(EngineModelTest, RefusesAnUnknownModel) {
    for (int model : {-1, kModelCount}) {
        const Result<CameraEngine> engine = CameraEngine::ForModel(model);
        ASSERT_FALSE(engine) << model;
        EXPECT_NE(engine.error().find("does not exist"), std::string::npos) << engine.error();
    }
}

// Each model's engine against that model's parameter table.
class EngineDefaultsTest : public EngineTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { engine = CameraEngine::ForModel(GetParam()).value(); }
};

CParamTable TableOf(int model) {
    CParamTable table;
    table.BuildTable(model);
    return table;
}

TEST_P(EngineDefaultsTest, RegistersHoldTheModelDefaults) {
    const CParamTable table = TableOf(GetParam());
    // Rows with an address of their own (rows sharing one hold the last row's default).
    for (int index : {Param::ShutterSpeed, Param::TriggerMode, Param::HdReset, Param::Gain,
                      Param::BlackLevel, Param::ProgrammableShutter, Param::Accelerated,
                      Param::PartialStart, Param::PartialWidth}) {
        const ParamEntry& row = table.Entry(index);
        if (row.readCommand == 0) {
            continue;
        }
        const std::string data = ReadData(row.readCommand, row.address);
        const int raw = CSerialLink::HexToInt(data.c_str(), 2) +
                        256 * CSerialLink::HexToInt(data.c_str() + 2, 2) +
                        65536 * CSerialLink::HexToInt(data.c_str() + 4, 2);
        EXPECT_EQ(CSerialLink::OrderValueBytes(row.readCommand, row.minimum, row.maximum, raw),
                  row.defaultValue)
            << "row " << index << ", reply " << data;
    }
}

TEST_P(EngineDefaultsTest, IdentityNamesTheModel) {
    // The text as the identity reader builds it: two characters a register,
    // ending at the first zero byte.
    auto text = [this](int first, int count) {
        std::string result;
        for (int address = first; address < first + count; ++address) {
            const std::string data = ReadData(0x90, address);
            for (int i : {0, 2}) {
                const char c = static_cast<char>(CSerialLink::HexToInt(data.c_str() + i, 2));
                if (c == '\0') {
                    return result;
                }
                result += c;
            }
        }
        return result;
    };
    EXPECT_EQ(text(0x00, 8), "Norvane Ltd.");
    EXPECT_EQ(text(0x08, 8), ModelDisplayName(GetParam()));
    EXPECT_EQ(text(0x10, 4), "1234567");
    EXPECT_EQ(text(0x14, 2), "1000");
}

INSTANTIATE_TEST_SUITE_P(AllModels, EngineDefaultsTest, ::testing::Range(0, kModelCount),
                         testnames::ModelCaseName);

TEST_F(EngineTest, DefaultsTravelMostSignificantByteFirst) {
    EXPECT_EQ(ReadData(0x81, 0x20), "04D400"); // 1236
    EXPECT_EQ(ReadData(0x81, 0x17), "190000"); // 25
    EXPECT_EQ(ReadData(0x90, 0x08), "565200"); // "VR"
    engine = CameraEngine::ForModel(5).value();
    EXPECT_EQ(ReadData(0x81, 0x11), "02D000"); // 720
    EXPECT_EQ(ReadData(0x81, 0x20), "01EE00"); // 494
}

// --- faults ----------------------------------------------------------------

class EngineFaultTest : public EngineTest {
protected:
    void Use(void (*change)(FaultSet&)) {
        FaultSet faults;
        change(faults);
        engine.SetFaults(faults);
    }
};

TEST_F(EngineTest, AnIgnoredWriteIsAcknowledgedButKeepsTheOldValue) {
    FaultSet faults;
    faults.ignoredWrites = {Param::Gain, Param::AgcMode};
    engine.SetFaults(faults);
    const CameraEngine::RegisterBytes gainBefore = engine.Register(0x01, 0x01, 0x0C);
    EXPECT_EQ(Exchange("01FF010C01CE00"), kAck) << "GAIN";
    EXPECT_EQ(engine.Register(0x01, 0x01, 0x0C), gainBefore);
    EXPECT_EQ(engine.ReceivedMessages(), std::vector<std::string>{"01FF010C01CE00"});
    const CameraEngine::RegisterBytes sharedBefore = engine.Register(0x01, 0x01, 0x06);
    EXPECT_EQ(Exchange("01FF0106000500"), kAck) << "AD CLK shares AGC MODE's register";
    EXPECT_EQ(engine.Register(0x01, 0x01, 0x06), sharedBefore);
    EXPECT_EQ(Exchange("01FF0117001F00"), kAck) << "BLACK LEVEL is kept";
    EXPECT_EQ(engine.Register(0x01, 0x01, 0x17), (CameraEngine::RegisterBytes{0x00, 0x1F, 0x00}));
}

TEST_F(EngineFaultTest, SilentAnswersNothing) {
    Use([](FaultSet& f) { f.silent = true; });
    Send(kEnq);
    Send(Frame("01FF810C000000"));
    EXPECT_EQ(Take(), "");
    EXPECT_FALSE(engine.NextEventUs().has_value());
    EXPECT_TRUE(engine.ReceivedMessages().empty());
}

TEST_F(EngineFaultTest, NaksTheNextFrames) {
    Use([](FaultSet& f) { f.nakFrames = 2; });
    EXPECT_EQ(Exchange("01FF010C01CE00"), kNak);
    Send(Frame("01FF010C01CE00"));
    EXPECT_EQ(Take(), kNak);
    Send(Frame("01FF010C01CE00"));
    EXPECT_EQ(Take(), kAck);
    EXPECT_EQ(engine.ReceivedMessages().size(), 1u);
    EXPECT_EQ(engine.Faults().nakFrames, 0);
}

TEST_F(EngineFaultTest, CorruptsTheNextReplies) {
    Use([](FaultSet& f) { f.corruptReplies = 1; });
    EXPECT_EQ(Exchange("01FF810C000000"), kAck + CorruptedZeroReply());
    Send(kNak);
    EXPECT_EQ(Take(), ZeroReply());
}

// Only replies the PC answers use up the count: one it drops before starting
// over with ENQ is sent corrupted again in the next exchange.
TEST_F(EngineFaultTest, CorruptRepliesCountOnlyWhenAnswered) {
    Use([](FaultSet& f) { f.corruptReplies = 2; });
    EXPECT_EQ(Exchange("01FF810C000000"), kAck + CorruptedZeroReply());
    Send(kNak);
    EXPECT_EQ(Take(), CorruptedZeroReply()) << "the resent reply, still corrupt";
    EXPECT_EQ(engine.Faults().corruptReplies, 1);
    EXPECT_EQ(Exchange("01FF810C000000"), kAck + CorruptedZeroReply())
        << "the unanswered resend did not count";
    Send(kNak);
    EXPECT_EQ(Take(), ZeroReply());
    EXPECT_EQ(engine.Faults().corruptReplies, 0);
}

TEST_F(EngineFaultTest, SendsStrayBytesBeforeEveryReply) {
    Use([](FaultSet& f) { f.strayBytes = {0x06, 0x15}; });
    EXPECT_EQ(Exchange("01FF810C000000"), kAck + "\x06\x15" + ZeroReply());
    Send(kNak);
    EXPECT_EQ(Take(), "\x06\x15" + ZeroReply());
    EXPECT_EQ(Exchange("01FF010C01CE00"), kAck) << "no stray bytes without a reply";
}

TEST_F(EngineFaultTest, FallsSilentAfterSomeExchanges) {
    Use([](FaultSet& f) { f.stopAfter = 2; });
    EXPECT_EQ(Exchange("01FF010C01CE00"), kAck);
    EXPECT_EQ(Exchange("01FF810C000000"), kAck + "\x02"
                                                 "01CE00"
                                                 "\x03"
                                                 "B1");
    Send(kNak);
    EXPECT_EQ(Take().size(), 10u) << "the last exchange still ends properly";
    Send(kAck + kEnq);
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(engine.ReceivedMessages().size(), 2u);
}

TEST_F(EngineFaultTest, DelaysEveryAnswer) {
    Use([](FaultSet& f) {
        f.delayMs = 200;
        f.replyDelayMs = 300;
    });
    Send(kEnq);
    EXPECT_EQ(engine.NextEventUs(), now + 200 * kMs);
    now += 200 * kMs - 1;
    EXPECT_EQ(Take(), "");
    now += 1;
    EXPECT_EQ(Take(), kAck);
    Send(Frame("01FF810C000000"));
    now += 200 * kMs;
    EXPECT_EQ(Take(), kAck);
    EXPECT_EQ(engine.NextEventUs(), now + 300 * kMs);
    now += 300 * kMs;
    EXPECT_EQ(Take(), ZeroReply());
}

// Byte times at common speeds are no whole number of microseconds; the line
// must neither round them down (bytes earlier than the wire) nor let a
// rounded-up byte time add up over a message.
struct Pace {
    int baud;
    std::int64_t byteNs; // 10 bit times
};

void PrintTo(const Pace& pace, std::ostream* out) {
    *out << pace.baud << " baud, " << pace.byteNs << " ns a byte";
}

class EnginePaceTest : public EngineTest, public ::testing::WithParamInterface<Pace> {
protected:
    void SetUp() override {
        FaultSet faults;
        faults.paceBaud = GetParam().baud;
        engine.SetFaults(faults);
    }
    // The first microsecond at which `bytes` byte times have passed since `from`.
    std::int64_t After(std::int64_t from, std::int64_t bytes) const {
        return from + (bytes * GetParam().byteNs + 999) / 1000;
    }
};

TEST_P(EnginePaceTest, PacesBothDirections) {
    const std::int64_t enqSent = now;
    Send(kEnq);
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(engine.NextEventUs(), After(enqSent, 1)) << "the ENQ is still on the line";
    now = After(enqSent, 1);
    EXPECT_EQ(Take(), "") << "the ACK is on its way";
    EXPECT_EQ(engine.NextEventUs(), After(enqSent, 2));
    now = After(enqSent, 2) - 1;
    EXPECT_EQ(Take(), "");
    now += 1;
    EXPECT_EQ(Take(), kAck);

    const std::int64_t frameSent = now;
    const std::string frame = Frame("01FF810C000000");
    const auto length = static_cast<std::int64_t>(frame.size());
    Send(frame);
    now = After(frameSent, length) - 1;
    EXPECT_EQ(Take(), "");
    EXPECT_TRUE(engine.ReceivedMessages().empty()) << "the last byte has not arrived";
    now += 1;
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(engine.ReceivedMessages().size(), 1u);
    now = After(frameSent, length + 1 + 4);
    EXPECT_EQ(Take(), kAck + ZeroReply().substr(0, 4));
    now = After(frameSent, length + 1 + 10) - 1;
    EXPECT_EQ(Take(), ZeroReply().substr(4, 5));
    now += 1;
    EXPECT_EQ(Take(), ZeroReply().substr(9));
}

// Every byte the camera sends, with the microsecond it became available.
using Timeline = std::vector<std::pair<std::uint8_t, std::int64_t>>;

// Runs `engine` from `now` until it has nothing more to do, taking output
// at every event it asks for.
Timeline Drain(CameraEngine& engine, std::int64_t& now) {
    Timeline sent;
    while (const auto next = engine.NextEventUs()) {
        now = *next;
        std::uint8_t buffer[64];
        const std::size_t n = engine.TakeOutput(buffer, sizeof buffer, now);
        for (std::size_t i = 0; i < n; ++i) {
            sent.emplace_back(buffer[i], now);
        }
    }
    return sent;
}

// A server loop that acts on the PC's bytes as they come in, instead of
// waking for each of them, must put every answer on the line at the same
// microsecond as one that does wake.
TEST_P(EnginePaceTest, ActingOnInputAtOnceKeepsEveryAnswerOnTime) {
    CameraEngine eager = CameraEngine::ForModel(0).value();
    eager.SetFaults(engine.Faults());
    std::string broken = Frame("01FF010C01CE00");
    broken.back() ^= 1;
    // A read answered, refused once and resent; a frame with a bad checksum
    // in the same write as the ACK that ends the read; then a write.
    const std::vector<std::string> writes = {kEnq + Frame("01FF810C000000"), kNak,
                                             kAck + kEnq + broken, Frame("01FF010C01CE00")};
    std::int64_t eagerNow = now;
    for (const std::string& bytes : writes) {
        Send(bytes);
        eager.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), eagerNow);
        eager.ActOnReceivedInput();
        const Timeline expected = Drain(engine, now);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Drain(eager, eagerNow), expected) << "after " << bytes.size() << " bytes";
        now = eagerNow = std::max(now, eagerNow);
    }
    EXPECT_EQ(eager.ReceivedMessages(), engine.ReceivedMessages());
}

// The end of a burst is the last byte sent back to back with the first one
// queued; an answer held back by a delay is a burst of its own.
TEST_P(EnginePaceTest, TellsWhereTheNextBurstEnds) {
    EXPECT_FALSE(engine.OutputBurstEndUs().has_value());
    const std::int64_t sent = now;
    const std::string frame = Frame("01FF810C000000");
    const auto length = static_cast<std::int64_t>(frame.size());
    Send(kEnq + frame);
    engine.ActOnReceivedInput();
    EXPECT_EQ(engine.OutputBurstEndUs(), After(sent, 2)) << "the ACK to the ENQ stands alone";
    now = After(sent, 2);
    EXPECT_EQ(Take(), kAck);
    EXPECT_EQ(engine.OutputBurstEndUs(), After(sent, 1 + length + 1 + 10))
        << "the frame's ACK and the reply follow each other";

    Send(kAck);
    Drain(engine, now);
    FaultSet faults = engine.Faults();
    faults.replyDelayMs = 5;
    engine.SetFaults(faults);
    const std::int64_t again = now;
    Send(kEnq + frame);
    engine.ActOnReceivedInput();
    now = After(again, 2);
    EXPECT_EQ(Take(), kAck);
    EXPECT_EQ(engine.OutputBurstEndUs(), After(again, 1 + length + 1)) << "the reply waits 5 ms";
}

INSTANTIATE_TEST_SUITE_P(Speeds, EnginePaceTest,
                         ::testing::Values(Pace{10000, 1000000}, Pace{9600, 1041667},
                                           Pace{38400, 260417}),
                         [](const ::testing::TestParamInfo<Pace>& info) {
                             return std::to_string(info.param.baud) + "Baud";
                         });

} // namespace
