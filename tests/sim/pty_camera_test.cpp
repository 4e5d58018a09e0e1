#include "pty_camera.h"
#include "sim_test_support.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

namespace {

using simtest::Frame;
using simtest::ReadBytes;
using simtest::WriteAll;

class PtyCameraTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (client >= 0) {
            ::close(client);
        }
    }
    // One message with handshake; what the camera answered to the frame.
    std::string Exchange(const std::string& text, std::size_t answerLength) {
        EXPECT_TRUE(WriteAll(client, "\x05"));
        EXPECT_EQ(ReadBytes(client, 1), "\x06");
        EXPECT_TRUE(WriteAll(client, Frame(text)));
        return ReadBytes(client, answerLength);
    }

    simtest::TempDir dir;
    int client = -1;
};

TEST_F(PtyCameraTest, ServesRegistersThroughTheLink) {
    const std::string link = (dir.Path() / "camera").string();
    const auto camera = PtyCamera::Start(4, link).value();
    ASSERT_EQ(std::filesystem::read_symlink(link).string(), camera->SlavePath());
    client = simtest::OpenRawSerial(link);
    ASSERT_GE(client, 0);

    EXPECT_EQ(Exchange("01FF010C01CE00", 1), "\x06");
    EXPECT_EQ(camera->Register(0x01, 0x01, 0x0C), (CameraEngine::RegisterBytes{0x01, 0xCE, 0x00}));
    EXPECT_EQ(Exchange("01FF810C000000", 11), "\x06" + Frame("01CE00"));
    EXPECT_TRUE(WriteAll(client, "\x06"));

    camera->SetRegister(0x00, 0x05, 0x42, {0x12, 0x34, 0x56});
    EXPECT_EQ(Exchange("00FF8542000000", 11), "\x06" + Frame("123456"));
    EXPECT_EQ(camera->ReceivedMessages(),
              (std::vector<std::string>{"01FF010C01CE00", "01FF810C000000", "00FF8542000000"}));
    EXPECT_EQ(camera->Identity().model, "VR-Q440PLK/SLK");
}

TEST_F(PtyCameraTest, SurvivesTheClientClosingAndReopening) {
    const auto camera = PtyCamera::Start(0).value();
    client = simtest::OpenRawSerial(camera->SlavePath());
    ASSERT_GE(client, 0);
    ASSERT_EQ(::ioctl(client, TIOCEXCL), 0);
    EXPECT_EQ(Exchange("01FF0106010000", 1), "\x06");
    ::close(client);

    client = simtest::OpenRawSerial(camera->SlavePath());
    ASSERT_GE(client, 0) << std::strerror(errno);
    EXPECT_EQ(Exchange("01FF8106000000", 11), "\x06" + Frame("010000"));
    // The camera saw the close before this exchange, so it has lifted the
    // exclusive mode the first client left behind.
    int exclusive = -1;
    ASSERT_EQ(::ioctl(client, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    EXPECT_TRUE(camera->IsServing());
}

TEST_F(PtyCameraTest, StopHangsUpTheClientAndRemovesTheLink) {
    const std::string link = (dir.Path() / "camera").string();
    const auto camera = PtyCamera::Start(0, link).value();
    client = simtest::OpenRawSerial(link);
    ASSERT_GE(client, 0);
    camera->Stop();
    EXPECT_FALSE(camera->IsServing());
    EXPECT_FALSE(std::filesystem::is_symlink(link));

    pollfd wait{client, POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 5000), 1);
    EXPECT_TRUE(wait.revents & POLLHUP);
    char byte = 0;
    const ssize_t n = ::read(client, &byte, 1);
    EXPECT_TRUE(n == 0 || (n < 0 && errno == EIO)) << n << " " << std::strerror(errno);
    camera->Stop();
}

TEST_F(PtyCameraTest, FaultsApplyWhileServing) {
    const auto camera = PtyCamera::Start(0).value();
    client = simtest::OpenRawSerial(camera->SlavePath());
    ASSERT_GE(client, 0);
    FaultSet faults;
    faults.nakFrames = 1;
    faults.strayBytes = {0x06};
    camera->SetFaults(faults);
    EXPECT_EQ(Exchange("01FF810C000000", 1), "\x15");
    EXPECT_TRUE(WriteAll(client, Frame("01FF810C000000")));
    EXPECT_EQ(ReadBytes(client, 12), "\x06\x06" + Frame("000000"));
    EXPECT_EQ(camera->Faults().nakFrames, 0);
}

// At 38400 baud every wait of the serving thread is shorter than a millisecond.
TEST_F(PtyCameraTest, ServesAPacedLine) {
    const auto camera = PtyCamera::Start(0).value();
    FaultSet faults;
    faults.paceBaud = 38400;
    camera->SetFaults(faults);
    camera->SetRegister(0x01, 0x01, 0x0C, {0x12, 0x34, 0x56});
    client = simtest::OpenRawSerial(camera->SlavePath());
    ASSERT_GE(client, 0);
    EXPECT_EQ(Exchange("01FF810C000000", 11), "\x06" + Frame("123456"));
    EXPECT_TRUE(WriteAll(client, "\x06"));
    EXPECT_EQ(Exchange("01FF010C01CE00", 1), "\x06");
    EXPECT_TRUE(camera->IsServing()) << camera->ServeError();
}

// A paced reply is handed on in bursts, as a UART's FIFO hands it on, and
// not a wake-up for every byte; it still ends no earlier than the line allows.
TEST_F(PtyCameraTest, HandsOnAPacedReplyInBursts) {
    const auto camera = PtyCamera::Start(0).value();
    FaultSet faults;
    faults.paceBaud = 38400;
    faults.replyDelayMs = 20;
    camera->SetFaults(faults);
    client = simtest::OpenRawSerial(camera->SlavePath());
    ASSERT_GE(client, 0);
    EXPECT_TRUE(WriteAll(client, "\x05"));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    // The line carries the 18-byte request in 4.7 ms and the ACK in 0.26 ms;
    // the reply starts 20 ms after that ACK and its 10 bytes take 2.6 ms: it
    // ends 27.5 ms after the request was handed over, 25 ms without the
    // reply's own line time. Timed from here, since the ACK reaches this side
    // a varying while after it was sent; 26 ms leaves room for rounding.
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_TRUE(WriteAll(client, Frame("01FF810C000000")));
    EXPECT_EQ(ReadBytes(client, 1), "\x06");
    const std::int64_t ackedMs = simtest::NowMs();
    std::string reply;
    int reads = 0;
    while (reply.size() < 10 && simtest::NowMs() - ackedMs < 5000) {
        pollfd wait{client, POLLIN, 0};
        if (::poll(&wait, 1, 5000) <= 0) {
            break;
        }
        char chunk[16];
        const ssize_t n = ::read(client, chunk, sizeof chunk);
        if (n > 0) {
            reply.append(chunk, static_cast<std::size_t>(n));
            ++reads;
        }
    }
    EXPECT_EQ(reply, Frame("000000"));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - sent);
    EXPECT_GE(took.count(), 26000) << "the request's, the ACK's and the reply's line time, and "
                                      "20 ms of delay";
    EXPECT_LE(reads, 5) << "one read for each byte means one wake-up for each byte";
}

TEST_F(PtyCameraTest, RefusesToReplaceAFileWithTheLink) {
    const std::filesystem::path file = dir.Path() / "precious";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    const auto refused = PtyCamera::Start(0, file.string());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("is not a symbolic link"), std::string::npos) << refused.error();
    EXPECT_TRUE(std::filesystem::is_regular_file(file));

    const std::filesystem::path stale = dir.Path() / "stale";
    std::filesystem::create_symlink("/nonexistent", stale);
    const auto camera = PtyCamera::Start(0, stale.string()).value();
    EXPECT_EQ(std::filesystem::read_symlink(stale).string(), camera->SlavePath());
}

} // namespace
