// Several settings in one run, and vrqctl batch: commands from standard
// input over lines opened once, one answer per camera per command.
#include "json_document.h"
#include "vrqctl_process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using clitest::Camsim;
using clitest::Child;
using clitest::Flat;
using clitest::LogFollower;
using clitest::RunVrqctl;
using clitest::TempDir;

// vrqctl with `input` on its standard input.
clitest::Outcome RunWithInput(const TempDir& dir, const std::vector<std::string>& arguments,
                              const std::string& input) {
    // The input goes into a file in the test's directory so the shell can redirect it, and its
    // path reaches the script through VRQ_TEST_INPUT, so the path never needs quoting inside the
    // script text.
    const std::string path = dir / "input.txt";
    clitest::WriteBytes(path, input);
    // With sh -c the word after the script becomes $0 and the rest become $@, so exec runs
    // VRQCTL_PATH with the test's arguments unchanged; exec replaces the shell, so the status and
    // output are vrqctl's own.
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" < \"$VRQ_TEST_INPUT\"",
                                      VRQCTL_PATH};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    Child child("/bin/sh", shell, {"VRQ_TEST_INPUT=" + path});
    // A child that never started yields a default Outcome, which the callers' status checks then
    // reject.
    return child.Started() ? child.Finish() : clitest::Outcome{};
}

TEST(VrqctlSet, SeveralSettingsAreWrittenInTheOrderGiven) {
    TempDir dir;
    const std::string log = dir / "messages.log";
    Camsim camsim(dir, {"--log", log});
    ASSERT_TRUE(camsim.Serving());
    LogFollower messages(log);
    const std::vector<std::string> port = {"--port", camsim.Link()};

    std::vector<std::string> both = port;
    both.insert(both.end(), {"--model", "0", "set", "GAIN=12", "black_level=30"});
    const clitest::Outcome run = RunVrqctl(both);
    ASSERT_EQ(run.status, 0) << run.err;
    // NewLines returns only the log lines added since its previous call, so written holds exactly
    // this run's messages.
    const std::vector<std::string> written = messages.NewLines();

    std::vector<std::string> one = port;
    one.insert(one.end(), {"--model", "0", "set", "gain", "12"});
    ASSERT_EQ(RunVrqctl(one).status, 0);
    // The last two arguments are the parameter and its value, so overwriting them turns the first
    // single set into the second, with the name now spelled with a space.
    one.back() = "30";
    one[one.size() - 2] = "BLACK LEVEL";
    ASSERT_EQ(RunVrqctl(one).status, 0);
    // This NewLines call collects both single runs' messages, which must match the combined run
    // line for line, in the same order.
    EXPECT_EQ(written, messages.NewLines()) << "the same messages as two runs of set";
    ASSERT_EQ(written.size(), 2u);

    std::vector<std::string> get = port;
    // get takes names and indices alike and prints one index, name and value line per argument in
    // the order given: row 12 first, then row 10.
    get.insert(get.end(), {"get", "Black_Level", "10"});
    const clitest::Outcome values = RunVrqctl(get);
    EXPECT_EQ(values.out, "12\tBLACK LEVEL\t30\n10\tGAIN\t12\n");
}

TEST(VrqctlSet, AValueOutOfRangeWritesNothing) {
    TempDir dir;
    const std::string log = dir / "messages.log";
    Camsim camsim(dir, {"--log", log});
    ASSERT_TRUE(camsim.Serving());
    // Only the start of the range message is matched, so the check holds whatever upper bound the
    // named model or auto reports.
    for (const char* model : {"0", "auto"}) {
        const clitest::Outcome run = RunVrqctl(
            {"--port", camsim.Link(), "--model", model, "set", "GAIN=12", "black_level=99999"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("(BLACK LEVEL) takes 0 to "), std::string::npos) << run.err;
    }
    // Even GAIN=12, which is valid, never reached the log under either model setting, so the whole
    // set is checked before anything is sent.
    EXPECT_EQ(clitest::FileText(log), "") << "nothing reached the camera";
}

TEST(VrqctlSet, AFailureNamesWhatWasWrittenAndWhatWasNot) {
    TempDir dir;
    const std::string log = dir / "messages.log";
    // With this fault the log ends after one message: GAIN is written, and the two later settings
    // are not.
    Camsim camsim(dir, {"--log", log, "--fault", "stop-after=1"});
    ASSERT_TRUE(camsim.Serving());
    const clitest::Outcome run = RunVrqctl({"--port", camsim.Link(), "--model", "0", "--json",
                                            "set", "GAIN=12", "black_level=30", "shutter_speed=2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vrqctl: set stopped: written: GAIN; not written: BLACK LEVEL, "
                           "SHUTTER SPEED"),
              std::string::npos)
        << run.err;
    // A failed set still gives one JSON answer, whose error lists the written and the unwritten
    // names in the order given.
    const std::vector<Flat> answers = clitest::CheckedAnswers(run);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("error.code"), "5");
    EXPECT_EQ(answers[0].at("error.written[0]"), "\"GAIN\"");
    EXPECT_EQ(answers[0].at("error.not_written[0]"), "\"BLACK LEVEL\"");
    EXPECT_EQ(answers[0].at("error.not_written[1]"), "\"SHUTTER SPEED\"");
    EXPECT_EQ(clitest::Lines(clitest::FileText(log)).size(), 1u);
}

// Plain lines and JSON objects with cmd and args are mixed; only the fourth command fails, and the
// first reads the gain before the second sets it.
const std::string kFiveCommands = "get gain\n"
                                  "{\"cmd\":\"set\",\"args\":{\"GAIN\":12}}\n"
                                  "{\"cmd\":\"get\",\"args\":[\"GAIN\"]}\n"
                                  "set gain 99999\n"
                                  "read-all\n";

TEST(VrqctlBatch, AFailedCommandDoesNotEndTheBatch) {
    TempDir dir;
    Camsim camsim(dir, {});
    ASSERT_TRUE(camsim.Serving());
    const clitest::Outcome run =
        RunWithInput(dir, {"--port", camsim.Link(), "batch"}, kFiveCommands);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<Flat> answers = clitest::CheckedAnswers(run);
    ASSERT_EQ(answers.size(), 5u) << run.out;
    const std::string device = "\"" + camsim.Link() + "\"";
    EXPECT_EQ(answers[0].at("result.parameters[0].value"), "0");
    EXPECT_EQ(answers[1].at("result.written[0].value"), "12");
    EXPECT_EQ(answers[2].at("result.parameters[0].value"), "12");
    // The range error is found before any camera is used, so this answer carries a null device and
    // code 100 instead of the port.
    EXPECT_EQ(answers[3].at("device"), "null");
    EXPECT_EQ(answers[3].at("error.code"), "100");
    EXPECT_EQ(answers[4].at("result.model"), "\"VR-Q410PLK/SLK\"");
    for (std::size_t n : {0u, 1u, 2u, 4u}) {
        EXPECT_EQ(answers[n].at("device"), device) << n;
        EXPECT_EQ(answers[n].at("ok"), "true") << n;
    }
    const clitest::Outcome good =
        RunWithInput(dir, {"--port", camsim.Link(), "batch"}, "get gain\n\nidentity\n");
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(clitest::CheckedAnswers(good).size(), 2u) << "a blank line is no command";
}

TEST(VrqctlBatch, EveryCommandRunsOnEveryCamera) {
    TempDir dir;
    Camsim first(dir, {});
    Camsim silent(dir, {"--fault", "silent"});
    Camsim third(dir, {});
    ASSERT_TRUE(first.Serving() && silent.Serving() && third.Serving());
    const clitest::Outcome run = RunWithInput(dir,
                                              {"--model", "0", "--port", first.Link(), "--port",
                                               silent.Link(), "--port", third.Link(), "batch"},
                                              "set black_level=30\nget black_level\n");
    EXPECT_EQ(run.status, 1);
    const std::vector<Flat> answers = clitest::CheckedAnswers(run);
    // Two commands on three cameras give six answers grouped by command: 0 to 2 are the set and 3
    // to 5 the get, each in --port order, hence devices[n % 3].
    ASSERT_EQ(answers.size(), 6u) << run.out;
    const std::vector<std::string> devices = {first.Link(), silent.Link(), third.Link()};
    for (std::size_t n = 0; n < answers.size(); ++n) {
        EXPECT_EQ(answers[n].at("device"), "\"" + devices[n % 3] + "\"") << n;
        EXPECT_EQ(answers[n].at("ok"), n % 3 == 1 ? "false" : "true") << n;
    }
    // answers[4] is the get on the silent camera; count() guards the lookup, so a missing
    // error.code fails the comparison instead of throwing from at().
    EXPECT_EQ(answers[4].count("error.code") ? answers[4].at("error.code") : "", "5");
    // The third camera's get sees the 30 that the set before it wrote.
    EXPECT_EQ(answers[5].at("result.parameters[0].value"), "30");
}

} // namespace
