/*
 * Drives CCameraUnit and CSerialLink over serial libraries loaded at run time with dlopen. The
 * simulator library takes its log path, model, faults and initialisation result from CLSERSIM_*
 * variables. The fixture sets those variables before each test and clears them afterwards, and a
 * test's own setenv must come before OpenLibraryLink, when the library reads them. Results are
 * checked against the library's log of accepted messages and against what the RecordingNotifier
 * collected as errors and board messages.
 */
#include "camera_model.h"
#include "camera_unit.h"
#include "error_text.h"
#include "expected_traffic.h"
#include "recording_notifier.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using Clock = std::chrono::steady_clock;

// Returns an empty list when the file does not exist, as in a test where nothing was sent.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The camera unit over libclsersim.so, loaded with dlopen as any vendor's
// library would be. The library reads its settings when it is initialised.
class CameraOverLibrary : public testing::Test {
protected:
    // The process id in the log name keeps parallel test processes apart. A stale log is removed,
    // so Lines sees only this test's messages.
    CameraOverLibrary() {
        log = std::filesystem::temp_directory_path() /
              ("vrq-clsersim-" + std::to_string(getpid()) + ".log");
        std::filesystem::remove(log);
        setenv("CLSERSIM_LOG", log.c_str(), 1);
        setenv("CLSERSIM_MODEL", "0", 1);
        unsetenv("CLSERSIM_FAULTS");
        unsetenv("CLSERSIM_INIT");
        // The table is built for model 0, the same number given to the library through
        // CLSERSIM_MODEL.
        unit.BuildTable(0);
        unit.ResetAllValues();
    }
    // The unit is closed before the log is removed and the variables are cleared, so the next test
    // starts from the defaults.
    ~CameraOverLibrary() override {
        unit.Close();
        std::filesystem::remove(log);
        for (const char* name :
             {"CLSERSIM_LOG", "CLSERSIM_MODEL", "CLSERSIM_FAULTS", "CLSERSIM_INIT"})
            unsetenv(name);
    }

    RecordingNotifier notifier;
    CCameraUnit unit;
    std::filesystem::path log;
};

TEST_F(CameraOverLibrary, ReadAll) {
    ASSERT_EQ(unit.OpenLibraryLink(CLSERSIM_PATH), 0);
    EXPECT_FALSE(unit.IsPortOpen()) << "the library is not a COM port";
    ASSERT_EQ(unit.ReadAllParameters(), 1);
    EXPECT_EQ(Lines(log), traffic::ReadAll(unit));
    EXPECT_EQ(unit.GetValue(Param::ProgrammableShutter, false), 929);
    EXPECT_TRUE(notifier.errors.empty());
    EXPECT_TRUE(notifier.boardMessages.empty());
}

// With an initialisation error the open still returns 0, but the board error is shown and no
// reference is kept. The following read then fails with -3.
TEST_F(CameraOverLibrary, InitialisationFailureShowsTheBoardErrorAndLeavesNoReference) {
    setenv("CLSERSIM_INIT", "error", 1);
    EXPECT_EQ(unit.OpenLibraryLink(CLSERSIM_PATH), 0);
    EXPECT_EQ(notifier.boardMessages, std::vector<std::string>{"Error: Board Open Error"});
    EXPECT_EQ(unit.ReadAllParameters(), -3) << "with no reference, transfers go to the COM path";
    EXPECT_EQ(notifier.errors, std::vector<std::string>{"ERROR - Communication port not opened."});
}

TEST_F(CameraOverLibrary, InitialisationWarningStillConnects) {
    setenv("CLSERSIM_INIT", "warning", 1);
    EXPECT_EQ(unit.OpenLibraryLink(CLSERSIM_PATH), 0);
    EXPECT_EQ(notifier.boardMessages, std::vector<std::string>{"Warning: Board Open Warning"});
    EXPECT_EQ(unit.WriteParameter(Param::Gain, 462), 1);
    EXPECT_EQ(Lines(log), std::vector<std::string>{"01FF010C01CE00"});
}

TEST_F(CameraOverLibrary, MissingEntryPointIsRefused) {
    EXPECT_EQ(unit.OpenLibraryLink(CLSERSIM_NOREAD_PATH), -4);
    ASSERT_EQ(notifier.errors,
              std::vector<std::string>{"ERROR - Can not open communciation port."});
    EXPECT_NE(notifier.details[0].find("clSerialRead"), std::string::npos) << notifier.details[0];
}

// A silent camera must fail with -5 after roughly four seconds: no earlier than 3950 ms and before
// 5000 ms.
TEST_F(CameraOverLibrary, SilentCameraIsATimeOutNotAClosedPort) {
    setenv("CLSERSIM_FAULTS", "silent", 1);
    ASSERT_EQ(unit.OpenLibraryLink(CLSERSIM_PATH), 0);
    const auto start = Clock::now();
    EXPECT_EQ(unit.ReadParameter(Param::Gain), -5);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(elapsed, 4000 - 50);
    EXPECT_LT(elapsed, 5000);
    EXPECT_EQ(notifier.errors,
              std::vector<std::string>{
                  "ERROR - Communication time out detected.\nCheck the connection."});
}

// A library whose calls fail with the time-out status and leave the byte
// count as it was given has moved no byte: a read is a time-out at its own
// deadline, the buffer is not taken for data, and the waiting between calls
// does not spin.
TEST(FaultyLibrary, TimeOutStatusWithTheCountUntouchedIsNoBytes) {
    RecordingNotifier notifier;
    CSerialLink link;
    ASSERT_EQ(link.OpenLibrary(FAULTY_TIMEOUT_PATH), 0);
    EXPECT_TRUE(notifier.boardMessages.empty());

    // RTLD_NOLOAD returns the handle of the library the link already loaded, without loading it
    // again. The dlclose at the end balances this reference.
    void* module = ::dlopen(FAULTY_TIMEOUT_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const auto readCalls = reinterpret_cast<int (*)()>(::dlsym(module, "faultyReadCalls"));
    ASSERT_NE(readCalls, nullptr);
    const int callsBefore = readCalls();

    std::uint8_t buffer[10];
    // The 0xAA fill shows whether the link took any of the untouched buffer for data.
    std::fill(std::begin(buffer), std::end(buffer), 0xAA);
    const auto start = Clock::now();
    EXPECT_EQ(link.Read(buffer, 10, 300), -5);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(elapsed, 300 - 5);
    EXPECT_LT(elapsed, 1500);
    EXPECT_EQ(link.LastError(), 5);
    // Fewer than 1000 library reads in about 300 ms shows the link pauses between attempts.
    EXPECT_LT(readCalls() - callsBefore, 1000) << "the library was asked again after a pause";

    const std::uint8_t enq = 0x05;
    // The write reports 0 bytes written with the same time-out error.
    EXPECT_EQ(link.Write(&enq, 1, 100), 0) << "nothing was written";
    EXPECT_EQ(link.LastError(), 5);
    ::dlclose(module);
}

TEST(FaultyLibrary, InitialisationWithoutAReferenceIsABoardOpenError) {
    RecordingNotifier notifier;
    CSerialLink link;
    EXPECT_EQ(link.OpenLibrary(FAULTY_NULLREF_PATH), 0);
    EXPECT_TRUE(notifier.boardMessages.empty()) << "the protocol shows nothing itself";
    // Opening succeeds, but the initialisation status is negative. Nothing is shown until
    // ShowBoardStatus is called with that status.
    EXPECT_LT(link.LibraryInitStatus(), 0);
    ShowBoardStatus(link.LibraryInitStatus());
    EXPECT_EQ(notifier.boardMessages, std::vector<std::string>{"Error: Board Open Error"});
    const std::uint8_t enq = 0x05;
    EXPECT_EQ(link.Write(&enq, 1, 100), -3) << "with no reference, transfers go to the COM path";
}

TEST_F(CameraOverLibrary, WindowsLibraryNamesAreFoundOnTheSearchPath) {
    const std::filesystem::path library(CLSERSIM_PATH);
    // CLSERIALPATH is a colon-separated list of directories. The missing first directory is passed
    // over, and the .dll name is found in the library's own directory.
    setenv("CLSERIALPATH", ("/nonexistent:" + library.parent_path().string()).c_str(), 1);
    EXPECT_EQ(unit.OpenLibraryLink("clsersim.dll"), 0);
    unsetenv("CLSERIALPATH");
    EXPECT_TRUE(notifier.errors.empty());
    EXPECT_EQ(unit.WriteParameter(Param::Gain, 1), 1);
}

} // namespace
