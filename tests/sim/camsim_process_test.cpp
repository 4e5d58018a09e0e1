// vrq-camsim as a program: started, talked to through its link, and stopped
// by a signal.
#include "sim_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <vector>

namespace {

using simtest::Frame;
using simtest::ReadBytes;
using simtest::WriteAll;

// Upper bound in milliseconds on each wait for the child, both for its first output line and for
// its exit.
constexpr int kWaitMs = 5000;

// Reads the whole file into a string. A file that cannot be opened yields no characters, so the
// result is empty.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CamsimProcessTest, ServesItsLinkAndEndsCleanlyOnSigterm) {
    simtest::TempDir dir;
    const std::filesystem::path link = dir.Path() / "camera";
    const std::filesystem::path log = dir.Path() / "messages.log";
    // Model 4, a NAK for the first frame received, and a log file of accepted messages.
    testproc::Child camsim(VRQ_CAMSIM_PATH, {"--link", link.string(), "--model", "4", "--fault",
                                             "nak=1", "--log", log.string()});
    ASSERT_TRUE(camsim.Started());
    // The child's first stdout line is the path of its pseudo-terminal, and --link must be a
    // symlink to it. If no line comes, the child's stderr is shown instead.
    const std::string slave = camsim.ReadLine(kWaitMs);
    ASSERT_FALSE(slave.empty()) << camsim.Finish(kWaitMs).err;
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), slave);

    // The client opens the symlink, not the path it points to.
    const int client = simtest::OpenRawSerial(link.string());
    ASSERT_GE(client, 0);
    EXPECT_TRUE(WriteAll(client, "\x05"));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, Frame("01FF010C01CE00")));
    // nak=1 refuses only the first frame, so the identical resend below is acknowledged.
    EXPECT_EQ(ReadBytes(client, 1), "\x15") << "--fault nak=1";
    EXPECT_TRUE(WriteAll(client, Frame("01FF010C01CE00")));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, "\x05"));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, Frame("01FF9008000000")));
    // A read (command 0x90, address 0x08) is answered by ACK plus a 10-byte frame, 11 bytes in
    // all.
    EXPECT_EQ(ReadBytes(client, 11), "\x06" + Frame("565200")) << "\"VR\" of the model name";
    // The PC's ACK accepts the reply and ends the exchange before the log is checked.
    EXPECT_TRUE(WriteAll(client, "\x06"));
    // One line per accepted message text: the NAKed first copy of the write is absent.
    EXPECT_EQ(FileText(log), "01FF010C01CE00\n01FF9008000000\n");

    // After SIGTERM the child must exit with 0 and remove its symlink. The client's read then
    // returns nothing.
    camsim.Signal(SIGTERM);
    EXPECT_EQ(camsim.Finish(kWaitMs).status, 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(client, 1), "") << "the client sees a hang-up";
    ::close(client);
}

TEST(CamsimProcessTest, EndsCleanlyOnSigint) {
    testproc::Child camsim(VRQ_CAMSIM_PATH, {});
    ASSERT_TRUE(camsim.Started());
    // With no arguments a /dev/pts/ path must still be printed; rfind(prefix, 0) == 0 is a
    // starts-with test.
    ASSERT_EQ(camsim.ReadLine(kWaitMs).rfind("/dev/pts/", 0), 0u);
    camsim.Signal(SIGINT);
    EXPECT_EQ(camsim.Finish(kWaitMs).status, 0);
}

TEST(CamsimProcessTest, RefusesBadArgumentsWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message; // after "vrq-camsim: "
    };
    // Each message is a prefix only. "--fault: " leaves open the text that describes why the fault
    // could not be parsed.
    const std::vector<Case> cases = {
        {{"--model", "7"}, "--model must be 0 to 6, not '7'"},
        {{"--model", "x"}, "--model must be 0 to 6, not 'x'"},
        {{"--baud", "0"}, "--baud must be 50 to 4000000, not '0'"},
        {{"--fault", "nak=x"}, "--fault: "},
        {{"--fault"}, "--fault needs a value"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"--link", ""}, "--link needs a path"},
        {{"--pace=1"}, "--pace takes no value"},
        {{"--model", "1", "--model", "2"}, "--model is given twice"},
        {{"--model=1", "--model=1"}, "--model is given twice"},
        {{"--pace", "--pace"}, "--pace is given twice"},
        {{"--log", "a", "--log=b"}, "--log is given twice"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"--", "--model"}, "unexpected argument '--model'"},
        {{"--serial", ""}, "the serial number must be 1 to 8 characters long"},
        {{"--serial", "123456789"}, "the serial number must be 1 to 8 characters long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testproc::Child camsim(VRQ_CAMSIM_PATH, c.arguments);
        ASSERT_TRUE(camsim.Started());
        const testproc::Outcome outcome = camsim.Finish(kWaitMs);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        // stderr must start with "vrq-camsim: " followed by the case's message.
        EXPECT_EQ(outcome.err.rfind("vrq-camsim: " + c.message, 0), 0u) << outcome.err;
        // Besides the message, stderr is limited to four lines and must contain a usage line.
        EXPECT_LE(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 4) << outcome.err;
        EXPECT_NE(outcome.err.find("\nusage: vrq-camsim "), std::string::npos) << outcome.err;
    }
}

// --fault may be given several times: the faults add up. Values may follow
// "=" or a blank, and "--" ends the options.
TEST(CamsimProcessTest, CollectsRepeatedFaultsAndTakesValuesEitherWay) {
    simtest::TempDir dir;
    const std::filesystem::path link = dir.Path() / "camera";
    // Mixes "--name=value" and "--name value", and ends with a bare "--" that has nothing after
    // it.
    testproc::Child camsim(VRQ_CAMSIM_PATH, {"--link=" + link.string(), "--model=4", "--fault",
                                             "nak=1", "--fault=stray=15", "--"});
    ASSERT_TRUE(camsim.Started());
    ASSERT_FALSE(camsim.ReadLine(kWaitMs).empty()) << camsim.Finish(kWaitMs).err;
    const int client = simtest::OpenRawSerial(link.string());
    ASSERT_GE(client, 0);
    EXPECT_TRUE(WriteAll(client, "\x05"));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, Frame("01FF010C01CE00")));
    EXPECT_EQ(ReadBytes(client, 1), "\x15") << "--fault nak=1";
    EXPECT_TRUE(WriteAll(client, Frame("01FF010C01CE00")));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, "\x05"));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    EXPECT_TRUE(WriteAll(client, Frame("01FF9008000000")));
    // The stray byte 0x15 comes before the reply but after the ACK to the frame, so 12 bytes are
    // read here against 11 without the fault.
    EXPECT_EQ(ReadBytes(client, 12), "\x06\x15" + Frame("565200")) << "--fault=stray=15";
    EXPECT_TRUE(WriteAll(client, "\x06"));
    ::close(client);
    camsim.Signal(SIGTERM);
    EXPECT_EQ(camsim.Finish(kWaitMs).status, 0);
}

} // namespace
