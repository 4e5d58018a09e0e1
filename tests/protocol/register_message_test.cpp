/*
 * Checks the 14-character messages that ReadRegister and WriteRegister send and the values a read
 * returns: two digits each for the two leading arguments, the command and the address, then six
 * value digits, 000000 for a read. The value digits hold OrderValueBytes' result low byte first:
 * command 0x10 leaves 0x1234 as it is and sends 341200, while 462 in the range 0 to 462 turns into
 * 0xCE01 and goes as 01CE00. A read turns the reply data back the same way.
 */
#include "frames.h"
#include "scripted_channel.h"
#include "serial_link.h"
#include "test_names.h"

#include <gtest/gtest.h>

namespace {

using frames::kAck;
using frames::Reply;

struct RegisterCase {
    const char* what;
    int command, address, minimum, maximum, value;
    const char* message;   // the text sent
    const char* replyData; // for reads: the camera's data; nullptr for writes
    int readBack;          // for reads: the value that results
};

class RegisterMessages : public testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterMessages, OnTheWire) {
    const RegisterCase& c = GetParam();
    CSerialLink link;
    VirtualClock clock;
    ScriptedChannel channel(clock);
    link.AttachChannel(&channel);
    link.SetClock(&clock);
    // The camera answers the ENQ, then ACKs the frame with the reply data for a read, or with the
    // ACK alone for a write.
    if (c.replyData) {
        channel.Script({{kAck}, {kAck + Reply(c.replyData)}});
        int value = -1;
        ASSERT_EQ(link.ReadRegister(0x01, 0xFF, c.command, c.address, c.minimum, c.maximum, value),
                  0);
        EXPECT_EQ(value, c.readBack);
    } else {
        channel.Script({{kAck}, {kAck}});
        ASSERT_EQ(
            link.WriteRegister(0x01, 0xFF, c.command, c.address, c.minimum, c.maximum, c.value), 0);
    }
    ASSERT_GE(channel.writes.size(), 2u);
    // writes[0] is the ENQ, so writes[1] is the frame that carries the message.
    EXPECT_EQ(channel.writes[1].bytes, frames::Frame(c.message));
}

// For commands 0x01 and 0x81 the cases show the widths: ranges 0..1 and 0..255 send one byte (200
// gives C80000), 0..462, 0..1023 and 0..65535 send two bytes high first, and 0..0x10000 sends
// three (0x123456 gives 123456); -1 fills only its width's bytes (FF0000, FFFF00).
INSTANTIATE_TEST_SUITE_P(
    Examples, RegisterMessages,
    testing::Values(
        RegisterCase{"gain 462", 0x01, 0x0C, 0, 462, 462, "01FF010C01CE00", nullptr, 0},
        RegisterCase{"read gain", 0x81, 0x0C, 0, 462, 0, "01FF810C000000", "01CE00", 462},
        RegisterCase{"agc on", 0x01, 0x06, 0, 1, 1, "01FF0106010000", nullptr, 0},
        RegisterCase{"partial width", 0x01, 0x20, 1, 1236, 1236, "01FF012004D400", nullptr, 0},
        RegisterCase{"vendor name", 0x90, 0x08, 0, 65535, 0, "01FF9008000000", "414200", 16961},
        RegisterCase{"one byte range", 0x01, 0x08, 0, 255, 200, "01FF0108C80000", nullptr, 0},
        RegisterCase{"ten bit range", 0x01, 0x1C, 0, 1023, 1023, "01FF011C03FF00", nullptr, 0},
        RegisterCase{"ten bit read", 0x81, 0x1C, 0, 1023, 0, "01FF811C000000", "03FF00", 1023},
        RegisterCase{"sixteen bit", 0x01, 0x60, 0, 65535, 0x1234, "01FF0160123400", nullptr, 0},
        RegisterCase{"info never reorders", 0x10, 0x01, 0, 65535, 0x1234, "01FF1001341200", nullptr,
                     0},
        RegisterCase{"info read", 0x90, 0x01, 0, 65535, 0, "01FF9001000000", "341200", 0x1234},
        RegisterCase{"lower-case data", 0x81, 0x0C, 0, 462, 0, "01FF810C000000", "01ce00", 462},
        RegisterCase{"minus one, one byte", 0x01, 0x06, 0, 1, -1, "01FF0106FF0000", nullptr, 0},
        RegisterCase{"minus one, two bytes", 0x01, 0x0C, 0, 462, -1, "01FF010CFFFF00", nullptr, 0},
        RegisterCase{"three byte range", 0x01, 0x30, 0, 0x10000, 0x123456, "01FF0130123456",
                     nullptr, 0}),
    testnames::NameFromField<&RegisterCase::what>{});

// Ordering twice gives the value back within its width's mask: 0x123456 in 0..1023 comes back as
// 0x3456, while the range 0..255 returns every value whole.
TEST(OrderValueBytes, TwiceGivesTheValueBackWithinItsWidth) {
    for (int value : {0, 1, 0x12, 0x1234, 0x123456, 0x7FFFFFFF}) {
        for (auto [minimum, maximum, mask] :
             {std::tuple{0, 255, 0x7FFFFFFF}, std::tuple{0, 1023, 0xFFFF},
              std::tuple{1, 0x10000, 0xFFFFFF}}) {
            const int once = CSerialLink::OrderValueBytes(0x01, minimum, maximum, value);
            EXPECT_EQ(CSerialLink::OrderValueBytes(0x81, minimum, maximum, once), value & mask);
        }
    }
    EXPECT_EQ(CSerialLink::OrderValueBytes(0x10, 0, 0xFFFFFF, 0x123456), 0x123456);
    // 0x101 acts as 0x01, so 0x1234 in 0..1023 gets the two-byte swap.
    EXPECT_EQ(CSerialLink::OrderValueBytes(0x101, 0, 1023, 0x1234), 0x3412)
        << "only the low 8 bits of the command count";
}

TEST(ReadRegister, NonHexDataIsRefused) {
    CSerialLink link;
    VirtualClock clock;
    ScriptedChannel channel(clock);
    link.AttachChannel(&channel);
    link.SetClock(&clock);
    channel.Script({{kAck}, {kAck + Reply("01CG00")}});
    int value = 7;
    // G is no hex digit, so the read fails with 24 and sets value to 0 rather than leaving the 7.
    EXPECT_EQ(link.ReadRegister(0x01, 0xFF, 0x81, 0x0C, 0, 462, value), -24);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(link.LastError(), 24);
}

TEST(ReadRegister, FailedExchangeKeepsTheFramingCode) {
    CSerialLink link;
    VirtualClock clock;
    ScriptedChannel channel(clock);
    link.AttachChannel(&channel);
    link.SetClock(&clock);
    int value = 7;
    // Nothing answers, so the framing's timeout code 5 comes back unchanged, and value is zeroed
    // here too.
    EXPECT_EQ(link.ReadRegister(0x01, 0xFF, 0x81, 0x0C, 0, 462, value), -5);
    EXPECT_EQ(value, 0);
}

} // namespace
