// Stop reaching the link: a raised cancel signal ends the wait under way at
// once and keeps every further transfer off the line until it is cleared.
#include "cancel_signal.h"
#include "error_codes.h"
#include "pty_pair.h"
#include "serial_link.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class CancelOnPty : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(pty.slavePath.empty());
        setenv("VRQ_COM3", pty.slavePath.c_str(), 1);
        link.SetCancelSignal(&cancel);
        ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    }
    void TearDown() override {
        link.Close();
        unsetenv("VRQ_COM3");
    }

    PtyPair pty;
    CancelSignal cancel;
    CSerialLink link;
};

// A read that waits for a camera that never answers, and a reply that waits
// for the frame's acknowledgement: both end when the signal is raised.
struct WaitCase {
    const char* name;
    int count;     // bytes the read waits for
    int timeoutMs; // per byte
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class CancelDuringWait : public CancelOnPty, public testing::WithParamInterface<WaitCase> {};

TEST_P(CancelDuringWait, EndsTheWaitAtOnceWithTheTimeOutCode) {
    static constexpr int kRaiseAfterMs = 200;
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kRaiseAfterMs));
        cancel.Raise();
    });
    std::uint8_t buffer[16];
    const auto start = Clock::now();
    const int result = link.Read(buffer, GetParam().count, GetParam().timeoutMs);
    const std::int64_t took = MsSince(start);
    stopper.join();
    EXPECT_EQ(result, -ErrTimeout);
    EXPECT_EQ(link.LastError(), ErrTimeout);
    EXPECT_GE(took, kRaiseAfterMs - 20);
    // 100 ms is the goal; a loaded machine gets room, a wait to the
    // deadline does not fit.
    EXPECT_LT(took, kRaiseAfterMs + 400);
}

INSTANTIATE_TEST_SUITE_P(Reads, CancelDuringWait,
                         testing::Values(WaitCase{"OneByte", 1, 3000},
                                         WaitCase{"WholeReply", 10, 1000}),
                         [](const testing::TestParamInfo<WaitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CancelOnPty, NothingIsSentWhileRaisedAndAllFlowsAgainOnceCleared) {
    cancel.Raise();
    const std::uint8_t bytes[] = {'A', 'B', 'C'};
    std::uint8_t buffer[1];
    const auto start = Clock::now();
    EXPECT_EQ(link.Write(bytes, 3, 1000), -ErrTimeout);
    EXPECT_EQ(link.Read(buffer, 1, 1000), -ErrTimeout);
    EXPECT_EQ(link.Send("01FF0106000100"), -ErrTimeout) << "a whole message fails as well";
    EXPECT_LT(MsSince(start), 100) << "a raised signal waits for nothing";
    EXPECT_EQ(pty.Receive(1, 200), "") << "bytes reached the line";

    cancel.Clear();
    EXPECT_EQ(link.Write(bytes, 3, 1000), 3);
    EXPECT_EQ(pty.Receive(3), "ABC");
}

} // namespace
