/*
 * Checks the trace text written for bytes, failures, purges and reconnects, and that a link traced
 * through TracingChannel logs what it sends and receives without changing its results. TraceLine,
 * TraceFailureLine and TracePurgeLine are tested as pure functions of a time in milliseconds.
 * UtcZone pins the time zone so that their local time of day is fixed. The TracedLink fixture
 * wires a scripted channel and a virtual clock into a CSerialLink, traces to a temporary file, and
 * reads the file back to compare lines or to rebuild the bytes from their hex.
 */
#include "error_codes.h"
#include "frames.h"
#include "scripted_channel.h"
#include "serial_link.h"
#include "test_names.h"
#include "tracing_channel.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using frames::Frame;
using frames::kAck;
using frames::kEnq;
using frames::Reply;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// 2023-11-14 22:13:20.123 UTC.
constexpr std::int64_t kMoment = 1700000000123;

class UtcZone {
public:
    // Sets TZ for the process and calls tzset so that local time conversions see the new zone. The
    // destructor restores the saved value, or unsets TZ when none was saved; an empty value counts
    // as none.
    UtcZone() {
        if (const char* zone = std::getenv("TZ")) {
            m_saved = zone;
        }
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    ~UtcZone() {
        if (m_saved.empty()) {
            ::unsetenv("TZ");
        } else {
            ::setenv("TZ", m_saved.c_str(), 1);
        }
        ::tzset();
    }

private:
    std::string m_saved;
};

struct LineCase {
    const char* what;
    std::string bytes;
    std::string expected; // the line after the time of day and the direction
};

class TraceLineTest : public testing::TestWithParam<LineCase> {
protected:
    UtcZone zone;
};

TEST_P(TraceLineTest, ShowsHexAndTheBytesAsText) {
    const std::vector<std::uint8_t> bytes = Bytes(GetParam().bytes);
    EXPECT_EQ(TraceLine(kMoment, "TX", bytes.data(), static_cast<int>(bytes.size())),
              "22:13:20.123 TX " + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TraceLineTest,
    testing::Values(
        LineCase{"enquiry", kEnq, "05 | ENQ"},
        LineCase{"acknowledge and refuse", kAck + frames::kNak, "06 15 | ACK NAK"},
        LineCase{"register message", Frame("01FF810C000000"),
                 "02 30 31 46 46 38 31 30 43 30 30 30 30 30 30 03 31 31 | STX \"01FF810C000000\" "
                 "ETX \"11\""},
        LineCase{"acknowledge before a reply", kAck + Reply("01CE00"),
                 "06 02 30 31 43 45 30 30 03 42 31 | ACK STX \"01CE00\" ETX \"B1\""},
        LineCase{"other bytes",
                 std::string("\0\xFF"
                             "a\r",
                             4),
                 "00 FF 61 0D | <00> <FF> \"a\" <0D>"},
        LineCase{"quote and backslash", "\"x\\", "22 78 5C | \"\\\"x\\\\\""}),
    testnames::NameFromField<&LineCase::what>{});

TEST(TraceLine, TimeOfDayIsLocalWithMilliseconds) {
    UtcZone zone;
    const std::uint8_t ack = 0x06;
    // Taking 123 away and adding 7 stays in the same second with 7 ms, shown padded to three
    // digits as 007.
    EXPECT_EQ(TraceLine(kMoment - 123 + 7, "RX", &ack, 1), "22:13:20.007 RX 06 | ACK");
    // A failure shows the error as a positive number taken from the negative result.
    EXPECT_EQ(TraceFailureLine(kMoment, "RX", -5), "22:13:20.123 RX failed, error 5");
}

// The link traces into a scratch file while a scripted camera answers.
class TracedLink : public testing::Test {
protected:
    // Members are built in declaration order, so clock exists before channel takes it, and file is
    // opened before tracing gets its descriptor.
    TracedLink() : channel(clock), file(std::tmpfile()), tracing(fileno(file)) {
        link.AttachChannel(&channel);
        link.SetClock(&clock);
        link.TraceChannel(&tracing);
    }
    ~TracedLink() override { std::fclose(file); }

    std::vector<std::string> TraceLines() const {
        std::string text;
        char buffer[4096];
        ::lseek(fileno(file), 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fileno(file), buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line.substr(line.find(' ') + 1)); // without the time
        }
        return lines;
    }

    // The bytes of every line in `direction`, joined, read back from the hex.
    std::string TracedBytes(const std::string& direction) const {
        std::string bytes;
        for (const std::string& line : TraceLines()) {
            // Keeps only lines that start with the direction and have a hex part; failure lines
            // have no " | " and are skipped.
            if (line.rfind(direction + " ", 0) != 0 || line.find(" | ") == std::string::npos) {
                continue;
            }
            // substr(3) skips "TX " or "RX ", so the direction must be two letters.
            std::istringstream hex(line.substr(3, line.find(" | ") - 3));
            for (std::string digits; hex >> digits;) {
                bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
            }
        }
        return bytes;
    }

    CSerialLink link;
    VirtualClock clock;
    ScriptedChannel channel;
    std::FILE* file;
    TracingChannel tracing;
};

TEST_F(TracedLink, EveryByteBothWaysIsTracedAndTheResultsPassThrough) {
    channel.Script({{kAck}, {kAck + Reply("01CE00")}, {}});
    int value = -1;
    ASSERT_EQ(link.ReadRegister(0x01, 0xFF, 0x81, 0x0C, 0, 462, value), 0);
    EXPECT_EQ(value, 462);
    // The traced TX bytes must equal exactly what reached the channel.
    EXPECT_EQ(TracedBytes("TX"), channel.Written());
    EXPECT_EQ(TracedBytes("RX"), kAck + kAck + Reply("01CE00"));
    // The first traced line is the purge.
    EXPECT_EQ(TraceLines().front(), "PURGE RX TX") << "every message starts with a purge";
    EXPECT_EQ(TraceLines()[1], "TX 05 | ENQ");
    EXPECT_EQ(TraceLines().back(), "TX 06 | ACK");
}

TEST_F(TracedLink, AReadThatTimesOutIsTracedAsAFailure) {
    EXPECT_LT(link.Send("01FF010C01CE00"), 0);
    const std::vector<std::string> lines = TraceLines();
    // The purge, then four enquiries, each followed by its failure line: 1 + 4 × 2 = 9.
    ASSERT_EQ(lines.size(), 9u) << "the purge, then four enquiries, each unanswered";
    EXPECT_EQ(lines[1], "TX 05 | ENQ");
    EXPECT_EQ(lines[2], "RX failed, error " + std::to_string(ErrTimeout));
}

// A line that is found again before a write: the trace says so before the
// bytes that went on it.
class ReconnectingChannel final : public ByteChannel {
public:
    ChannelResult Write(const std::uint8_t*, int count, int) override {
        // Reports a reconnect on every write, so its trace line has to come before the TX line.
        CountReconnect();
        return count;
    }
    ChannelResult Read(std::uint8_t*, int, int) override { return ChannelFailure(ErrTimeout); }
    ChannelResult Purge(int) override { return ChannelFailure(ErrPortNotOpen); }
    std::string Place() const override { return "socket://192.0.2.1:4001"; }
};

TEST(TracingChannel, PurgesAndReconnectsHaveTheirLines) {
    UtcZone zone;
    EXPECT_EQ(TracePurgeLine(kMoment, kPurgeRxClear | kPurgeTxClear, 0),
              "22:13:20.123 PURGE RX TX");
    EXPECT_EQ(TracePurgeLine(kMoment, kPurgeRxClear, -3), "22:13:20.123 PURGE RX failed, error 3");

    std::FILE* file = std::tmpfile();
    TracingChannel tracing(fileno(file));
    ReconnectingChannel line;
    tracing.Wrap(line);
    const std::uint8_t enq = 0x05;
    ASSERT_TRUE(tracing.Write(&enq, 1, 1000));
    // Purge fails with ErrPortNotOpen, which the trace shows as error 3.
    EXPECT_FALSE(tracing.Purge(kPurgeRxClear));
    std::string text(4096, '\0');
    ::lseek(fileno(file), 0, SEEK_SET);
    text.resize(static_cast<std::size_t>(::read(fileno(file), text.data(), text.size())));
    std::fclose(file);
    // The times here come from the real clock, so only their shape is matched.
    const std::regex expected("\\d\\d:\\d\\d:\\d\\d\\.\\d{3} RECONNECTED socket://192.0.2.1:4001\n"
                              "\\d\\d:\\d\\d:\\d\\d\\.\\d{3} TX 05 \\| ENQ\n"
                              "\\d\\d:\\d\\d:\\d\\d\\.\\d{3} PURGE RX failed, error 3\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(TracedLink, EndingTheTraceLeavesTheFileAlone) {
    // Detaching the tracer must leave the file empty while the link still sends.
    link.TraceChannel(nullptr);
    channel.Script({{kAck}, {kAck}});
    EXPECT_EQ(link.Send("01FF010C01CE00"), 0);
    EXPECT_EQ(channel.Written(), kEnq + Frame("01FF010C01CE00"));
    EXPECT_TRUE(TraceLines().empty());
}

} // namespace
