// vrq-camsim as a program: started, talked to through its link, and stopped
// by a signal.
#include "sim_test_support.h"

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

constexpr int kWaitMs = 5000;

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
    testproc::Child camsim(VRQ_CAMSIM_PATH, {"--link", link.string(), "--model", "4", "--fault",
                                             "nak=1", "--log", log.string()});
    ASSERT_TRUE(camsim.Started());
    const std::string slave = camsim.ReadLine(kWaitMs);
    ASSERT_FALSE(slave.empty()) << camsim.Finish(kWaitMs).err;
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), slave);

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
    EXPECT_EQ(ReadBytes(client, 11), "\x06" + Frame("565200")) << "\"VR\" of the model name";
    EXPECT_TRUE(WriteAll(client, "\x06"));
    EXPECT_EQ(FileText(log), "01FF010C01CE00\n01FF9008000000\n");

    camsim.Signal(SIGTERM);
    EXPECT_EQ(camsim.Finish(kWaitMs).status, 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(client, 1), "") << "the client sees a hang-up";
    ::close(client);
}

TEST(CamsimProcessTest, EndsCleanlyOnSigint) {
    testproc::Child camsim(VRQ_CAMSIM_PATH, {});
    ASSERT_TRUE(camsim.Started());
    ASSERT_EQ(camsim.ReadLine(kWaitMs).rfind("/dev/pts/", 0), 0u);
    camsim.Signal(SIGINT);
    EXPECT_EQ(camsim.Finish(kWaitMs).status, 0);
}

TEST(CamsimProcessTest, RefusesBadArgumentsWithStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--model", "7"}, {"--model", "x"}, {"--baud", "0"}, {"--fault", "nak=x"},
        {"--fault"},      {"--bogus"},      {"--link", ""},  {"--pace=1"},
        {"--serial", ""}, {"--serial", "123456789"},
    };
    for (const auto& arguments : cases) {
        testproc::Child camsim(VRQ_CAMSIM_PATH, arguments);
        ASSERT_TRUE(camsim.Started());
        const testproc::Outcome outcome = camsim.Finish(kWaitMs);
        EXPECT_EQ(outcome.status, 2) << arguments.front();
        EXPECT_EQ(outcome.out, "") << arguments.front();
        EXPECT_NE(outcome.err.find("vrq-camsim: "), std::string::npos) << arguments.front();
    }
}

} // namespace
