// VRQ_DEBUG against a real ser2net: the diagnostic lines of the categories
// asked for, time-stamped on standard error, and none without the variable.
#include "device_server.h"
#include "test_names.h"
#include "vrqctl_process.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

using clitest::Camsim;
using clitest::Lines;
using clitest::RunVrqctl;
using clitest::TempDir;

// One parameterised case: the VRQ_DEBUG value to pass, text fragments that must each appear in
// some diagnostic line, and categories that no line may belong to.
struct DebugCase {
    const char* setting;
    std::vector<std::string> expected; // each the text of some line
    std::vector<std::string> absent;   // categories that must stay silent
};

class VrqctlDiagnosticLog : public testing::TestWithParam<DebugCase> {};

TEST_P(VrqctlDiagnosticLog, ShowsTheLinesOfTheCategoriesAskedFor) {
    // An empty program path means ser2net was not found, and the case stops here.
    ASSERT_FALSE(DeviceServer::Program().empty()) << "ser2net is not installed";
    TempDir dir;
    Camsim camera(dir, {});
    ASSERT_TRUE(camera.Serving());
    DeviceServer server(camera.Link());
    ASSERT_TRUE(server.Ready());
    // The same get runs twice through the server's telnet URL, with model 0 given: first without
    // VRQ_DEBUG, then with it.
    const std::vector<std::string> get = {"--port", server.TelnetUrl(), "--model", "0", "get",
                                          "gain"};

    const clitest::Outcome quiet = RunVrqctl(get);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    // Without the variable, no "vrq." category prefix may reach standard error.
    EXPECT_EQ(quiet.err.find("vrq."), std::string::npos) << quiet.err;

    const clitest::Outcome logged =
        RunVrqctl(get, {std::string("VRQ_DEBUG=") + GetParam().setting});
    ASSERT_EQ(logged.status, 0) << logged.err;
    // Logging must leave standard output unchanged.
    EXPECT_EQ(logged.out, quiet.out);
    // Group 1 is the category and group 2 the text: "12:03:07.415 vrq.transport: connect to X: ok"
    // gives "transport" and "connect to X: ok".
    static const std::regex line(R"(\d\d:\d\d:\d\d\.\d{3} vrq\.([a-z0-9]+): (.*))");
    std::string texts;
    for (const std::string& text : Lines(logged.err)) {
        std::smatch match;
        // Any standard-error line of another shape fails the case, so nothing but diagnostic lines
        // may be printed while logging.
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        for (const std::string& category : GetParam().absent) {
            EXPECT_NE(match[1], category) << text;
        }
        // The texts are joined with newlines so that each expected fragment can be looked for
        // across all lines with one find.
        texts += std::string(match[2]) + "\n";
    }
    for (std::string expected : GetParam().expected) {
        // Only the first "URL" in a fragment is replaced, by the server's telnet URL, which is
        // known only at run time.
        const auto at = expected.find("URL");
        if (at != std::string::npos) {
            expected.replace(at, 3, server.TelnetUrl());
        }
        EXPECT_NE(texts.find(expected), std::string::npos) << expected << " in\n" << texts;
    }
}

// Each case is named after its setting. "ALL" expects lines of both the transport and rfc2217
// categories and lists none as absent.
INSTANTIATE_TEST_SUITE_P(
    Categories, VrqctlDiagnosticLog,
    testing::Values(
        DebugCase{"rfc2217",
                  {"URL: offer WILL COM-PORT-OPTION", "URL: server says DO COM-PORT-OPTION",
                   "URL: set the line to 9600 baud", "URL: server confirms command 1: 00 00 25 80",
                   "URL: purge both of the server's buffers"},
                  {"transport", "serial", "profile", "ports"}},
        DebugCase{"transport", {"connect to URL: ok", "disconnected from URL"}, {"rfc2217"}},
        DebugCase{"ALL", {"connect to URL: ok", "URL: server confirms command 12:"}, {}}),
    [](const testing::TestParamInfo<DebugCase>& info) { return std::string(info.param.setting); });

} // namespace
