// The audit log as vrqctl keeps it, against vrq-camsim.
#include "sha256.h"
#include "vrqctl_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using clitest::Camsim;
using clitest::FileText;
using clitest::Lines;
using clitest::TempDir;

// The log path reaches vrqctl only through VRQ_AUDIT in its environment.
clitest::Outcome RunAudited(const std::string& log, const std::vector<std::string>& arguments) {
    return clitest::RunVrqctl(arguments, {"VRQ_AUDIT=" + log});
}

// Each line of the log must parse as one JSON record.
std::vector<nlohmann::json> Records(const std::string& log) {
    std::vector<nlohmann::json> records;
    for (const std::string& line : Lines(FileText(log))) {
        records.push_back(nlohmann::json::parse(line));
    }
    return records;
}

TEST(VrqctlAudit, ASetIsOneRecord) {
    TempDir dir;
    Camsim camera(dir, {});
    ASSERT_TRUE(camera.Serving());
    const std::string log = dir / "audit.jsonl";
    const clitest::Outcome set = RunAudited(log, {"--port", camera.Link(), "set", "gain", "120"});
    ASSERT_EQ(set.status, 0) << set.err;
    // The get runs with the same log and must add nothing.
    RunAudited(log, {"--port", camera.Link(), "get", "gain"});
    const auto records = Records(log);
    ASSERT_EQ(records.size(), 1u) << "a read is no write";
    const nlohmann::json& record = records[0];
    EXPECT_EQ(record["program"], "vrqctl");
    EXPECT_EQ(record["device"], camera.Link());
    EXPECT_EQ(record["model"], "VR-Q410PLK/SLK");
    EXPECT_EQ(record["action"], "parameter");
    EXPECT_EQ(record["parameters"],
              nlohmann::json::parse(R"([{"index":10,"name":"GAIN","value":120}])"));
    EXPECT_EQ(record["result"], "done");
    // The first record in a new log starts the chain.
    EXPECT_EQ(record["previous_sha256"], std::string(kChainStart));
}

TEST(VrqctlAudit, ALoadIsOneRecordWithTheFileAndItsParameters) {
    TempDir dir;
    Camsim camera(dir, {});
    ASSERT_TRUE(camera.Serving());
    const std::string file = dir / "line.h57";
    // Both runs have no VRQ_AUDIT added, so only the load below is expected in the log.
    ASSERT_EQ(clitest::RunVrqctl({"--port", camera.Link(), "set", "gain", "300"}).status, 0);
    ASSERT_EQ(clitest::RunVrqctl({"--port", camera.Link(), "save", file}).status, 0);
    const std::string log = dir / "audit.jsonl";
    const clitest::Outcome load = RunAudited(log, {"--port", camera.Link(), "load", file});
    ASSERT_EQ(load.status, 0) << load.err;
    const auto records = Records(log);
    ASSERT_EQ(records.size(), 1u);
    const nlohmann::json& record = records[0];
    EXPECT_EQ(record["action"], "load");
    EXPECT_EQ(record["file"], file);
    EXPECT_EQ(record["file_sha256"], Sha256Hex(FileText(file)));
    EXPECT_EQ(record["serial"], "")
        << "a load does not read the camera's, and the file's is no camera's";
    // The load records all 26 parameters of the file, and entry 10 holds the gain of 300 saved
    // just before.
    ASSERT_EQ(record["parameters"].size(), 26u);
    EXPECT_EQ(record["parameters"][10],
              nlohmann::json::parse(R"({"index":10,"name":"GAIN","value":300})"));
    EXPECT_EQ(record["result"], "done");
}

TEST(VrqctlAudit, AWriteToASilentCameraIsRecordedWithItsError) {
    TempDir dir;
    Camsim silent(dir, {"--fault", "silent"});
    ASSERT_TRUE(silent.Serving());
    const std::string log = dir / "audit.jsonl";
    const clitest::Outcome set =
        RunAudited(log, {"--model", "0", "--port", silent.Link(), "set", "gain", "5"});
    EXPECT_EQ(set.status, 1);
    const auto records = Records(log);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["result"], "failed");
    EXPECT_EQ(records[0]["error"]["code"], 5);
    EXPECT_EQ(records[0]["failed_parameter"]["name"], "GAIN");
    // The first parameter failed, so none is listed as done.
    EXPECT_TRUE(records[0]["parameters"].empty());
}

TEST(VrqctlAudit, AnUnwritableLogRefusesTheWriteBeforeAnythingIsSent) {
    TempDir dir;
    // The simulator's log shows what reached the camera, and it must stay empty.
    Camsim camera(dir, {"--log", dir / "camera.log"});
    ASSERT_TRUE(camera.Serving());
    const std::string log = dir / "missing/audit.jsonl";
    // set, write-all and raw all write, so each must be refused with status 1. The message names
    // the log path and the way to turn auditing off.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"set", "gain", "5"}, {"write-all"}, {"raw", "01FF010C000500"}}) {
        std::vector<std::string> arguments = {"--model", "0", "--port", camera.Link()};
        arguments.insert(arguments.end(), command.begin(), command.end());
        const clitest::Outcome run = RunAudited(log, arguments);
        EXPECT_EQ(run.status, 1) << command[0];
        EXPECT_NE(run.err.find(log), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("VRQ_AUDIT=off"), std::string::npos) << run.err;
    }
    EXPECT_EQ(FileText(dir / "camera.log"), "") << "the camera received nothing";
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(VrqctlAudit, VerifyNamesTheLineThatWasChanged) {
    TempDir dir;
    Camsim camera(dir, {});
    ASSERT_TRUE(camera.Serving());
    const std::string log = dir / "audit.jsonl";
    for (const char* value : {"1", "2", "3", "4"}) {
        ASSERT_EQ(RunAudited(log, {"--port", camera.Link(), "set", "shutter speed", value}).status,
                  0);
    }
    const clitest::Outcome intact = clitest::RunVrqctl({"audit", "verify", log});
    EXPECT_EQ(intact.status, 0) << intact.err;
    EXPECT_EQ(intact.out, log + ": intact, 4 lines\n");
    // Without a path, verify checks the log named by VRQ_AUDIT.
    const clitest::Outcome byEnvironment = RunAudited(log, {"audit", "verify"});
    EXPECT_EQ(byEnvironment.status, 0) << byEnvironment.err;

    auto lines = Lines(FileText(log));
    lines[1].replace(lines[1].find("\"value\":2"), 9, "\"value\":7");
    {
        // The file is rewritten whole, with each line ending in a newline as before.
        std::ofstream out(log, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) {
            out << line << '\n';
        }
    }
    const clitest::Outcome broken = clitest::RunVrqctl({"audit", "verify", log});
    // A broken chain exits with status 3, both as text and with --json.
    EXPECT_EQ(broken.status, 3);
    EXPECT_NE(broken.out.find("line 2 was changed"), std::string::npos) << broken.out;
    const clitest::Outcome json = clitest::RunVrqctl({"--json", "audit", "verify", log});
    EXPECT_EQ(json.status, 3);
    EXPECT_EQ(nlohmann::json::parse(json.out)["broken_line"], 2);
}

} // namespace
