// --version and --help of the three installed programs, run as a user runs
// them. They answer without a camera, a display or a window.
#include "test_process.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <regex>
#include <utility>
#include <vector>

namespace {

struct Program {
    const char* name;
    const char* path;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

const Program kPrograms[] = {
    {"vrqctl", VRQCTL_PATH},
    {"vrq_camsim", VRQ_CAMSIM_PATH},
    {"vrq_remote", VRQ_REMOTE_PATH},
};

// A display that does not exist: a program that tried to open a window here
// would fail instead of answering.
const std::vector<std::string> kNoDisplay = {"QT_QPA_PLATFORM=xcb", "DISPLAY=:4711",
                                             "WAYLAND_DISPLAY="};

std::string ProgramName(const Program& program) {
    std::string name = program.name;
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

class ProgramVersion : public testing::TestWithParam<Program> {};

TEST_P(ProgramVersion, PrintsTheReleaseAndTheRevisionOnOneLine) {
    const std::string name = ProgramName(GetParam());
    testproc::Child child(GetParam().path, {"--version"}, kNoDisplay);
    ASSERT_TRUE(child.Started());
    const testproc::Outcome outcome = child.Finish();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::string release = std::regex_replace(VRQ_VERSION, std::regex("\\."), "\\.");
    const std::string revision = VRQ_FROM_CHECKOUT ? " \\(git [0-9a-f]{7,}(-dirty)?\\)" : "";
    const std::regex line(name + " " + release + revision + "\n");
    EXPECT_TRUE(std::regex_match(outcome.out, line)) << outcome.out;
}

TEST_P(ProgramVersion, HelpTellsOfVersionAndExitsWithoutAWindow) {
    testproc::Child child(GetParam().path, {"--help"}, kNoDisplay);
    ASSERT_TRUE(child.Started());
    const testproc::Outcome outcome = child.Finish();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("usage: " + ProgramName(GetParam()) + " ", 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find("--version"), std::string::npos) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramVersion, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.name);
                         });

TEST(RemoteHelp, NamesTheSettingsFileAndTheEnvironmentItHonours) {
    testproc::Child child(VRQ_REMOTE_PATH, {"--help"}, kNoDisplay);
    ASSERT_TRUE(child.Started());
    const testproc::Outcome outcome = child.Finish();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const char* item : {"usage: vrq-remote [SETTINGS-FILE]\n", "VRQ_COM<n>", "CLSERIALPATH",
                             "/dev/ttyS<n-1>", "--help"}) {
        EXPECT_NE(outcome.out.find(item), std::string::npos) << "--help lacks " << item;
    }
}

// The test's own environment without the variables that name a display, for
// as long as it lives.
class NoDisplayVariables {
public:
    NoDisplayVariables() {
        for (const char* name : kNames) {
            if (const char* value = std::getenv(name)) {
                m_saved.emplace_back(name, value);
            }
            ::unsetenv(name);
        }
    }
    ~NoDisplayVariables() {
        for (const auto& [name, value] : m_saved) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    NoDisplayVariables(const NoDisplayVariables&) = delete;
    NoDisplayVariables& operator=(const NoDisplayVariables&) = delete;

private:
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::string>> m_saved;
};

// A wrong command line is answered before Qt starts: with no display at all,
// under the offscreen platform and with a display that does not exist, the
// program names what is wrong and exits 2 without opening a window.
TEST(RemoteCommandLine, AWrongOptionExitsWith2AndNamesItWithoutADisplay) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message; // the first line, after "vrq-remote: "
    };
    const std::vector<Case> cases = {
        {{"--bogus-option"}, "unknown option '--bogus-option'"},
        {{"--verison"}, "unknown option '--verison'"},
        {{"--version=2"}, "--version"},
        {{"-bogus", "file.h57"}, "unknown option '-bogus'"},
        {{"--help", "--help"}, "--help is given twice"},
        {{"-style", "fusion", "-style=fusion"}, "-style is given twice"},
        {{"-platform"}, "-platform"},
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> displays = {
        {"none", {}},
        {"offscreen", {"QT_QPA_PLATFORM=offscreen"}},
        {"unreachable X server", kNoDisplay},
    };
    NoDisplayVariables none;
    for (const auto& [display, environment] : displays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(display + ": " + c.arguments.front());
            testproc::Child child(VRQ_REMOTE_PATH, c.arguments, environment);
            ASSERT_TRUE(child.Started());
            const testproc::Outcome outcome = child.Finish();
            EXPECT_EQ(outcome.status, 2) << outcome.err;
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err.rfind("vrq-remote: ", 0), 0u) << outcome.err;
            EXPECT_NE(outcome.err.substr(0, outcome.err.find('\n')).find(c.message),
                      std::string::npos)
                << outcome.err;
            EXPECT_NE(outcome.err.find("\nusage: vrq-remote "), std::string::npos) << outcome.err;
            EXPECT_LE(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 4) << outcome.err;
        }
    }
}

// "--" ends the options: what follows is a file name, however it starts.
TEST(RemoteCommandLine, HelpAndVersionAfterDoubleDashAreFileNames) {
    testproc::Child child(VRQ_REMOTE_PATH, {"--", "--help"}, kNoDisplay);
    ASSERT_TRUE(child.Started());
    const testproc::Outcome outcome = child.Finish();
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.status, 2) << outcome.err;
    EXPECT_EQ(outcome.out, "");
}

// Without --help the same command line does try the display, which shows
// that the display above really is unusable.
TEST(RemoteHelp, WithoutHelpTheProgramWantsTheDisplay) {
    testproc::Child child(VRQ_REMOTE_PATH, {}, kNoDisplay);
    ASSERT_TRUE(child.Started());
    const testproc::Outcome outcome = child.Finish();
    EXPECT_NE(outcome.status, 0) << outcome.out;
}

} // namespace
