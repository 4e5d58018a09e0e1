// vrqctl --json: one answer per camera per command, of one shape for every
// command and for one camera or many, each line checked against the schema.
#include "json_document.h"
#include "vrqctl_process.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::Camsim;
using clitest::Flat;
using clitest::Lines;
using clitest::Quoted;
using clitest::RunVrqctl;
using clitest::TempDir;

// How each camera of a scenario behaves.
enum class Camera { Working, Missing, Silent };

// The cameras' order is also the order of the --port arguments and of the answers expected.
struct Scenario {
    const char* name;
    std::vector<Camera> cameras;
};

class VrqctlAnswers : public testing::TestWithParam<Scenario> {};

TEST_P(VrqctlAnswers, EveryCommandAnswersOncePerCameraInTheSchemasShape) {
    TempDir dir;
    std::vector<std::unique_ptr<Camsim>> simulators;
    std::vector<std::string> devices;
    // A missing camera gets a device path that cannot exist, numbered by its position. A silent
    // camera is a simulator run with the silent fault, and a working one is a plain simulator.
    for (Camera camera : GetParam().cameras) {
        if (camera == Camera::Missing) {
            devices.push_back("/nonexistent/vrq-tty" + std::to_string(devices.size()));
            continue;
        }
        simulators.push_back(std::make_unique<Camsim>(
            dir, camera == Camera::Silent ? std::vector<std::string>{"--fault", "silent"}
                                          : std::vector<std::string>{}));
        ASSERT_TRUE(simulators.back()->Serving());
        devices.push_back(simulators.back()->Link());
    }
    const std::string settings = dir / "settings.h57";
    // The settings file is made once, with the simulated model 0, for the load, diff and show
    // commands.
    ASSERT_EQ(RunVrqctl({"--simulate", "--model", "0", "save", settings}).status, 0);
    // The save target ends in a slash, so save is given a folder that must already exist.
    std::filesystem::create_directory(dir / "saved");
    const std::vector<std::vector<std::string>> commands = {
        {"read-all"},
        {"get", "gain", "black_level"},
        {"set", "GAIN=12", "black_level=30"},
        {"write-all"},
        {"load", settings},
        {"diff", settings},
        {"save", dir / "saved/"},
        {"identity"},
        {"raw", "--read", "01FF810C000000"},
        {"show", settings},
        {"ports"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        // Each command runs with --json and --model 0, with one --port per device in scenario
        // order.
        std::vector<std::string> arguments = {"--json", "--model", "0"};
        for (const std::string& device : devices) {
            arguments.insert(arguments.end(), {"--port", device});
        }
        arguments.insert(arguments.end(), command.begin(), command.end());
        const clitest::Outcome run = RunVrqctl(arguments);
        std::string problem;
        const auto answers = clitest::ParsedAnswers(run.out, problem);
        ASSERT_TRUE(answers.has_value()) << problem << "\nin: " << run.out;
        // show and ports use no camera. They give a single answer with a null device, ok true and
        // exit status 0, whatever the scenario.
        if (command[0] == "show" || command[0] == "ports") {
            ASSERT_EQ(answers->size(), 1u) << run.out;
            EXPECT_EQ(answers->front().at("device"), "null");
            EXPECT_EQ(answers->front().at("ok"), "true");
            EXPECT_EQ(run.status, 0);
            continue;
        }
        // Every other command answers once per device, and the nth answer belongs to the nth
        // --port.
        ASSERT_EQ(answers->size(), devices.size()) << run.out;
        bool allWorking = true;
        for (std::size_t n = 0; n < devices.size(); ++n) {
            const Flat& answer = (*answers)[n];
            const Camera camera = GetParam().cameras[n];
            EXPECT_EQ(answer.at("device"), Quoted(devices[n]));
            EXPECT_EQ(answer.at("ok"), camera == Camera::Working ? "true" : "false");
            if (camera != Camera::Working) {
                // A device that cannot be opened gives code 4, and a silent one gives 5. The
                // message must not be the empty JSON string.
                EXPECT_EQ(answer.at("error.code"), camera == Camera::Missing ? "4" : "5");
                EXPECT_NE(answer.at("error.message"), "\"\"");
            }
            allWorking = allWorking && camera == Camera::Working;
        }
        // One failing camera makes the whole run exit 1. For example, OneSilent has answers true,
        // false, true and status 1.
        EXPECT_EQ(run.status, allWorking ? 0 : 1) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, VrqctlAnswers,
    testing::Values(Scenario{"OneCamera", {Camera::Working}},
                    Scenario{"ThreeCameras", {Camera::Working, Camera::Working, Camera::Working}},
                    Scenario{"OneFailingToOpen",
                             {Camera::Working, Camera::Missing, Camera::Working}},
                    Scenario{"OneSilent", {Camera::Working, Camera::Silent, Camera::Working}}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// What is wrong before any camera is opened concerns no camera: one answer
// without a device, with vrqctl's own code.
TEST(VrqctlAnswersBeforeAnyCamera, AreOneAnswerWithoutADevice) {
    TempDir dir;
    const std::string damaged = dir / "damaged.h57";
    clitest::WriteBytes(damaged, "not a settings file");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        int code;
        std::string message;
    };
    // Usage errors exit 2 with code 100. A damaged settings file exits 1 with code 101, and its
    // message names the file.
    const std::vector<Case> cases = {
        {{"--bogus", "get", "gain"}, 2, 100, "unknown option '--bogus'"},
        {{"frobnicate"}, 2, 100, "unknown command 'frobnicate'"},
        {{"get", "no such thing"}, 2, 100, "no parameter is named 'no such thing'"},
        {{"--model", "0", "set", "gain=12", "black_level=99999"}, 2, 100, "takes 0 to"},
        {{"--port", "rfc2217://127.0.0.1", "get", "gain"}, 2, 100, "the port is missing"},
        {{"--model", "0", "load", damaged}, 1, 101, damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"--json"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const clitest::Outcome run = RunVrqctl(arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        std::string problem;
        // ParsedAnswer also fails when there is more than one line, so each case must give exactly
        // one answer.
        const auto answer = clitest::ParsedAnswer(run.out, problem);
        ASSERT_TRUE(answer.has_value()) << problem << "\nin: " << run.out;
        EXPECT_EQ(answer->at("device"), "null");
        EXPECT_EQ(answer->at("ok"), "false");
        EXPECT_EQ(answer->at("error.code"), std::to_string(c.code));
        EXPECT_NE(answer->at("error.message").find(c.message), std::string::npos)
            << answer->at("error.message");
    }
}

} // namespace
