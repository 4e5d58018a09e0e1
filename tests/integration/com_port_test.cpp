/*
 * Tests of CSerialLink against a PtyPair whose slave path is mapped to COM 3 through VRQ_COM3. The
 * test plays the far end with pty.Send and pty.Receive. The cases cover opening and the reported
 * settings, reads that gather pieces or time out, purging, how closing treats pending output and
 * input, recovery after a hang-up by reopening the mapped path, refusal of a busy device or of bad
 * settings, and calls made with no port open.
 */
#include "error_codes.h"
#include "pty_pair.h"
#include "serial_link.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds since start on the steady clock, truncated.
std::int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// COM 3 mapped to a device path through the environment for one test.
class ComPortOnPty : public testing::Test {
protected:
    // Fails the test early if the pty pair could not be created. The mapping must be set before
    // any OpenComPort.
    void SetUp() override {
        ASSERT_FALSE(pty.slavePath.empty());
        MapCom3(pty.slavePath);
    }
    void TearDown() override { unsetenv("VRQ_COM3"); }
    // Static, so a test can remap COM 3 part way through, to a symlink or to another pty.
    static void MapCom3(const std::string& path) { setenv("VRQ_COM3", path.c_str(), 1); }

    PtyPair pty;
    CSerialLink link;
};

TEST_F(ComPortOnPty, OpensTheMappedDevice) {
    // The speed, number and device path asked for are reported back unchanged, and written bytes
    // arrive at the pty's other side.
    ASSERT_EQ(link.OpenComPort(3, 19200), 0);
    EXPECT_TRUE(link.IsPortOpen());
    EXPECT_EQ(link.PortNumber(), 3);
    EXPECT_EQ(link.BaudRate(), 19200);
    EXPECT_EQ(link.PortDevicePath(), pty.slavePath);
    const std::uint8_t bytes[] = {'A', 'B', 'C'};
    EXPECT_EQ(link.Write(bytes, 3, 1000), 3);
    EXPECT_EQ(pty.Receive(3), "ABC");
}

TEST_F(ComPortOnPty, PurgeKeepsWhatWasAlreadyWritten) {
    ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    const std::uint8_t ack = 0x06;
    ASSERT_EQ(link.Write(&ack, 1, 1000), 1);
    // Purge comes right after the write of the acknowledgement byte. The byte must still arrive,
    // so the purge does not take back output already written.
    EXPECT_EQ(link.Purge(0x000C), 0);
    EXPECT_EQ(pty.Receive(1), "\x06") << "the acknowledgement is not taken back by the next purge";
}

// The camera may read its line a little late: an acknowledgement written
// just before the port is closed still reaches it.
TEST_F(ComPortOnPty, CloseLetsWrittenOutputReachTheCameraAndDropsOnlyInput) {
    // The stale bytes are left unread on the link's side. The empty Receive confirms nothing came
    // back toward the camera before the acknowledgement.
    ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    pty.Send("stale");
    ASSERT_EQ(pty.Receive(0, 50), "");
    const std::uint8_t ack = 0x06;
    ASSERT_EQ(link.Write(&ack, 1, 1000), 1);
    link.Close();
    EXPECT_EQ(pty.Receive(1), "\x06");

    ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    std::uint8_t byte = 0;
    // -5 within 50 ms shows that the stale input did not survive the close and reopen.
    EXPECT_EQ(link.Read(&byte, 1, 50), -5) << "input left at the close was dropped";
}

// Output that cannot leave (nobody reads the other side) does not hold the
// close for longer than its line time and a margin.
TEST_F(ComPortOnPty, CloseWaitsForStuckOutputOnlyBriefly) {
    ASSERT_EQ(link.OpenComPort(3, 38400), 0);
    const std::vector<std::uint8_t> block(65536, 'x');
    // A write with a time-out of 0 returns the part that fit. A count below 65536 proves the line
    // is full before Close is timed.
    const int written = link.Write(block.data(), static_cast<int>(block.size()), 0);
    ASSERT_GT(written, 0);
    ASSERT_LT(written, static_cast<int>(block.size())) << "the line is full";
    const auto start = Clock::now();
    link.Close();
    EXPECT_LT(MsSince(start), 2000);
    EXPECT_FALSE(link.IsPortOpen());
}

TEST_F(ComPortOnPty, ReadGathersPieces) {
    ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    // Sends the nine bytes in two pieces 30 ms apart. The read must join them into one 9-byte
    // result within its per-byte time-out.
    std::thread camera([&] {
        pty.Send("0123");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pty.Send("45678");
    });
    std::uint8_t buffer[9] = {};
    EXPECT_EQ(link.Read(buffer, 9, 1000), 9);
    camera.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 9), "012345678");
}

TEST_F(ComPortOnPty, PartialReadTimesOutAndDiscardsTheRest) {
    ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    pty.Send("abc");
    std::uint8_t buffer[9] = {};
    const auto start = Clock::now();
    // Only 3 of 9 bytes come. The deadline is count times per-byte time-out, 9 × 20 = 180 ms,
    // checked against 175 ms. The call returns -5 and LastError holds 5.
    EXPECT_EQ(link.Read(buffer, 9, 20), -5);
    EXPECT_GE(MsSince(start), 9 * 20 - 5) << "the deadline is count x time-out";
    EXPECT_EQ(link.LastError(), 5);
    pty.Send("z");
    // The three unused bytes were discarded, so the next byte read is the new z.
    EXPECT_EQ(link.Read(buffer, 1, 1000), 1);
    EXPECT_EQ(buffer[0], 'z') << "nothing of the earlier bytes is left";
}

TEST_F(ComPortOnPty, HangUpIsReportedAtOnceAndTheSamePathIsReopened) {
    const std::filesystem::path link_path =
        std::filesystem::temp_directory_path() / ("vrq-com3-" + std::to_string(getpid()));
    std::filesystem::remove(link_path);
    // Mapping COM 3 to a symlink lets a new pty be put behind the same name after the hang-up.
    std::filesystem::create_symlink(pty.slavePath, link_path);
    MapCom3(link_path.string());
    ASSERT_EQ(link.OpenComPort(3, 9600), 0);

    pty.CloseMaster();
    std::uint8_t buffer[9] = {};
    const auto start = Clock::now();
    // Closing the master is a hang-up. The read ends with -11 well before its 1000 ms per-byte
    // time-out.
    EXPECT_EQ(link.Read(buffer, 9, 1000), -11);
    EXPECT_LT(MsSince(start), 1000) << "a hang-up does not wait out the time-out";
    EXPECT_TRUE(link.IsPortOpen()) << "the port stays selected for the next exchange";

    PtyPair replugged;
    std::filesystem::remove(link_path);
    std::filesystem::create_symlink(replugged.slavePath, link_path);
    replugged.Send("ok");
    // Without another OpenComPort the read succeeds on the new pty, so the link reopened the
    // mapped path on its own.
    EXPECT_EQ(link.Read(buffer, 2, 1000), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "ok");
    std::filesystem::remove(link_path);
}

// A pty's number goes to the next program that asks for a pty: the link does
// not follow it there, and a port chosen again by hand opens as always.
TEST_F(ComPortOnPty, APseudoTerminalNamedByNumberIsNotReopenedAfterAHangUp) {
    // Needs a /dev/pts path; the next lines rely on pty numbers being handed out again.
    ASSERT_EQ(pty.slavePath.rfind("/dev/pts/", 0), 0u);
    ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    pty.CloseMaster();
    std::uint8_t buffer[2] = {};
    EXPECT_EQ(link.Read(buffer, 2, 1000), -11);

    PtyPair stranger; // most often given the number just freed
    stranger.Send("xx");
    MapCom3(stranger.slavePath);
    // Even with COM 3 remapped to the new pty, the link gives -11 with a detail saying the device
    // is not opened again.
    EXPECT_EQ(link.Read(buffer, 2, 200), -11);
    EXPECT_NE(link.LastErrorDetail().find("not opened again"), std::string::npos)
        << link.LastErrorDetail();
    const std::uint8_t ack = 0x06;
    EXPECT_EQ(link.Write(&ack, 1, 100), -11);
    EXPECT_EQ(link.Purge(0x000C), -11);
    // The write and purge above also failed with -11, and the new pty received no byte.
    EXPECT_EQ(stranger.Receive(1, 50), "") << "nothing was written to the stranger's pty";
    EXPECT_TRUE(link.IsPortOpen()) << "the port stays chosen";

    // An explicit open reaches the new pty and reads the xx that was already waiting there.
    ASSERT_EQ(link.OpenComPort(3, 9600), 0) << "chosen again by hand, it opens";
    EXPECT_EQ(link.Read(buffer, 2, 1000), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "xx");
}

TEST_F(ComPortOnPty, SecondOpenOfTheSameDeviceIsRefused) {
    ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    CSerialLink other;
    // A second link is refused with -4 while the first holds the device, with busy in the detail.
    EXPECT_EQ(other.OpenComPort(3, 9600), -4);
    EXPECT_FALSE(other.IsPortOpen());
    EXPECT_NE(other.LastErrorDetail().find("busy"), std::string::npos) << other.LastErrorDetail();
    link.Close();
    EXPECT_EQ(other.OpenComPort(3, 9600), 0) << "free again once the first link closed it";
}

TEST_F(ComPortOnPty, ReopenClosesThePreviousPort) {
    ASSERT_EQ(link.OpenComPort(3, 9600), 0);
    // A link reopening its own port at another speed is not refused as busy.
    EXPECT_EQ(link.OpenComPort(3, 19200), 0) << "the link's own earlier open does not block it";
    // Port 11 is refused with -2 after the earlier port is closed, and the number stays at 3.
    EXPECT_EQ(link.OpenComPort(11, 9600), -2);
    EXPECT_FALSE(link.IsPortOpen());
    EXPECT_EQ(link.PortNumber(), 3) << "a refused number leaves the earlier number";
}

TEST_F(ComPortOnPty, RefusedLineSettingsLeaveThePortOpen) {
    // No port was opened beforehand. The refused speed still returns -12 with the port left open.
    EXPECT_EQ(link.OpenComPort(3, 14400), -12) << "no such speed";
    EXPECT_TRUE(link.IsPortOpen());
    EXPECT_EQ(link.OpenPort(3, 9600, 8, 1, 0), -12) << "one and a half stop bits cannot be had";
    EXPECT_EQ(link.OpenPort(3, 9600, 8, 0, 3), -12) << "nor mark parity";
    // These settings are accepted on the port that is already open.
    EXPECT_EQ(link.OpenPort(3, 9600, 8, 2, 2), 0);
}

TEST(ComPort, OperationsWithoutAPort) {
    CSerialLink link;
    std::uint8_t byte = 0;
    // With no port open, Purge and Read give -3 and LastError holds 3.
    EXPECT_EQ(link.Purge(0x000C), -3);
    EXPECT_EQ(link.LastError(), 3);
    EXPECT_EQ(link.Read(&byte, 1, 10), -3);
    // A zero count gives -6 before the missing port is noticed, while a count of 1 gives -3.
    EXPECT_EQ(link.Write(&byte, 0, 10), -6) << "the count is checked first";
    EXPECT_EQ(link.Write(&byte, 1, 10), -3);
}

TEST(ComPort, MissingDevices) {
    CSerialLink link;
    setenv("VRQ_COM9", "/dev/vrq-no-such-device", 1);
    // A path that does not exist gives -4 with no such device in the detail, and the port number
    // is still recorded.
    EXPECT_EQ(link.OpenComPort(9, 9600), -4);
    EXPECT_FALSE(link.IsPortOpen());
    EXPECT_EQ(link.PortNumber(), 9) << "the number is kept even when the open fails";
    EXPECT_NE(link.LastErrorDetail().find("no such device"), std::string::npos);
    // A regular file opens as a path but is refused as not a serial device. The file is removed
    // afterwards.
    const std::string regular = "/tmp/vrq-not-a-tty-" + std::to_string(getpid());
    { std::ofstream(regular) << "x"; }
    setenv("VRQ_COM9", regular.c_str(), 1);
    EXPECT_EQ(link.OpenComPort(9, 9600), -4);
    EXPECT_NE(link.LastErrorDetail().find("not a serial device"), std::string::npos);
    std::filesystem::remove(regular);
    unsetenv("VRQ_COM9");
    // With VRQ_COM9 unset, port 0 is also refused with -4.
    EXPECT_EQ(link.OpenComPort(0, 9600), -4) << "port 0 names no device";
}

} // namespace
