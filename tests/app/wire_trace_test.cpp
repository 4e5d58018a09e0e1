// The wire trace that VRQ_TRACE=FILE sets up before start-up: the file gets
// every message of the first read, on a COM port and through a Camera Link
// library alike.
#include "app_fixture.h"
#include "wire_trace_file.h"

#include <filesystem>

namespace {

using namespace app_test;

// The message texts of the trace's sent frames, in order.
std::vector<std::string> SentMessages(const std::string& tracePath) {
    // Collects the quoted text after ` | STX "` on every line that also holds " TX ", up to the
    // next double quote; a line with a frame start but no " TX " is skipped. For example, `... TX
    // ... | STX "GAIN"` gives GAIN. When no closing quote follows, find gives npos and substr
    // takes the rest of the line.
    std::vector<std::string> messages;
    const std::string frameStart = " | STX \"";
    for (const std::string& line : ReadLines(tracePath)) {
        const std::size_t at = line.find(frameStart);
        if (line.find(" TX ") == std::string::npos || at == std::string::npos) {
            continue;
        }
        const std::size_t from = at + frameStart.size();
        messages.push_back(line.substr(from, line.find('"', from) - from));
    }
    return messages;
}

// Counts lines, not occurrences: a line holding `part` twice still adds 1.
int Count(const std::vector<std::string>& lines, const std::string& part) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST_F(AppTest, TheTraceFileGetsEveryMessageOfTheFirstReadOnAComPort) {
    const std::string path = Path("com.trace");
    {
        const WireTraceFile trace(path.c_str());
        ASSERT_EQ(trace.Problem(), "");
        MakeCamera();
        ASSERT_TRUE(Start(ChooseCom(1)));
        theApp.ExitInstance();
    }
    const std::vector<std::string> expected = traffic::ReadAll(theCamera);
    EXPECT_EQ(SentMessages(path), expected);
    EXPECT_EQ(camera->ReceivedMessages(), expected);
    // The number of trace lines sending the ENQ byte must equal the number of messages of the
    // read.
    EXPECT_EQ(Count(ReadLines(path), " TX 05 | ENQ"), static_cast<int>(expected.size()));
}

TEST_F(AppTest, TheTraceFileGetsEveryMessageOfTheFirstReadThroughALibrary) {
    const std::string log = UseLibraryLog();
    const std::string path = Path("library.trace");
    {
        const WireTraceFile trace(path.c_str());
        ASSERT_TRUE(Start(ChooseLibraryFile(CLSERSIM_PATH)));
        theApp.ExitInstance();
    }
    // Through the library, the trace, the library's own log and the camera's full read must all
    // list the same messages in the same order.
    EXPECT_EQ(SentMessages(path), ReadLines(log));
    EXPECT_EQ(SentMessages(path), traffic::ReadAll(theCamera));
}

TEST_F(AppTest, ATraceFileThatCannotBeOpenedIsReportedAndTracesNothing) {
    // The folder does not exist, so the file cannot be created. Start-up must still succeed, and
    // no file may appear.
    const std::string path = Path("no-such-folder/vrq.trace");
    const WireTraceFile trace(path.c_str());
    EXPECT_NE(trace.Problem().find("cannot open the trace file " + path), std::string::npos)
        << trace.Problem();
    MakeCamera();
    ASSERT_TRUE(Start(ChooseCom(1)));
    EXPECT_FALSE(std::filesystem::exists(path));
    // A null path means no trace and reports no problem.
    const WireTraceFile none(nullptr);
    EXPECT_EQ(none.Problem(), "");
}

} // namespace
