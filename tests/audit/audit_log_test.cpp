/*
 * Tests the audit log, which appends one JSON line per recorded write, each holding the SHA-256 of
 * the line before it; the first line holds kChainStart instead. RecordingInto chooses the
 * destination for its scope: a path, "off" or "journal". RecordGainWrite or AuditedWrite::Record
 * then writes. When the destination cannot be opened, AuditedWrite reports a Refusal and its
 * Record writes nothing. CheckAuditChain reads a log back and reports whether the chain is intact,
 * how many lines it has and which line broke it. AuditDestinationFromEnvironment derives the
 * destination from VRQ_AUDIT, XDG_STATE_HOME and HOME, and the tests leave VRQ_AUDIT set to "off".
 */
#include "audit_chain.h"
#include "audit_destination.h"
#include "audit_log.h"
#include "audit_recording.h"
#include "sha256.h"
#include "test_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using audittest::Lines;
using audittest::RecordGainWrite;
using audittest::RecordingInto;
using testproc::TempDir;

// Checks the digest against two fixed inputs whose SHA-256 values are well known.
TEST(Sha256Test, DigestsAsNettleDoes) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(AuditLogTest, EachWriteIsOneChainedLine) {
    TempDir dir;
    const std::string path = dir / "audit.jsonl";
    {
        RecordingInto recording(path);
        std::string error;
        ASSERT_TRUE(RecordGainWrite(100, error)) << error;
        ASSERT_TRUE(RecordGainWrite(200, error)) << error;
    }
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["program"], "audit-test");
    EXPECT_EQ(first["version"], "1.0");
    EXPECT_FALSE(first["user"].get<std::string>().empty());
    EXPECT_EQ(first["device"], "/dev/ttyUSB0");
    EXPECT_EQ(first["action"], "parameter");
    EXPECT_EQ(first["parameters"][0]["name"], "GAIN");
    EXPECT_EQ(first["parameters"][0]["value"], 100);
    EXPECT_EQ(first["result"], "done");
    EXPECT_EQ(first["previous_sha256"], std::string(kChainStart));
    // The link is the digest of the whole first line exactly as stored, without its line end.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["previous_sha256"], Sha256Hex(lines[0]));
    const std::string time = first["time"];
    // The test checks only the length and the trailing Z, not the full time format.
    EXPECT_EQ(time.size(), 24u) << time;
    EXPECT_EQ(time.back(), 'Z') << time;
    const AuditChainCheck check = CheckAuditChain(path);
    EXPECT_TRUE(check.intact) << check.problem;
    EXPECT_EQ(check.lines, 2);
}

TEST(AuditLogTest, AFailedWriteIsRecordedWithItsError) {
    TempDir dir;
    const std::string path = dir / "audit.jsonl";
    {
        RecordingInto recording(path);
        AuditedWrite write;
        AuditRecord record;
        record.action = "load";
        record.file = "/tmp/line3.H57";
        record.fileSha256 = Sha256Hex("bytes");
        // One parameter is written before the failure, and the second is named as the failed one.
        // Together with the error code, this must make the result "failed".
        record.parameters.push_back({0, "AGC MODE", 1});
        record.failed = AuditRecord::Parameter{1, "SHUTTER SPEED", 4};
        record.errorCode = 5;
        record.errorText = "Communication time out detected.";
        std::string error;
        ASSERT_TRUE(write.Record(record, error)) << error;
    }
    const auto line = nlohmann::json::parse(Lines(path).at(0));
    EXPECT_EQ(line["file"], "/tmp/line3.H57");
    EXPECT_EQ(line["file_sha256"], Sha256Hex("bytes"));
    EXPECT_EQ(line["failed_parameter"]["index"], 1);
    EXPECT_EQ(line["result"], "failed");
    EXPECT_EQ(line["error"]["code"], 5);
}

TEST(AuditLogTest, ALogThatCannotBeOpenedRefusesTheWrite) {
    TempDir dir;
    // A file where the log's folder should be: no user, root neither, can open it.
    const std::string notAFolder = dir / "file";
    audittest::WriteLines(notAFolder, {"text"});
    // The path lies under a regular file, so the log cannot be created whatever the permissions.
    const std::string path = notAFolder + "/audit.jsonl";
    RecordingInto recording(path);
    AuditedWrite write;
    EXPECT_NE(write.Refusal().find(path), std::string::npos) << write.Refusal();
    EXPECT_NE(write.Refusal().find("VRQ_AUDIT=off"), std::string::npos) << write.Refusal();
    std::string error;
    // A refused write returns true without writing; the refusal text carries the problem.
    EXPECT_TRUE(write.Record(AuditRecord{}, error)) << "a refused write records nothing";
}

TEST(AuditLogTest, OffAndNotStartedRecordNothing) {
    TempDir dir;
    const std::string path = dir / "audit.jsonl";
    std::string error;
    ::setenv("VRQ_AUDIT", path.c_str(), 1);
    // VRQ_AUDIT names a file, but with no RecordingInto active nothing is recorded. Inside "off"
    // nothing is recorded either, so the file must never exist.
    EXPECT_TRUE(RecordGainWrite(1, error)) << "recording not started";
    {
        RecordingInto recording("off");
        EXPECT_TRUE(RecordGainWrite(2, error)) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AuditLogTest, WithoutAJournalTheWriteIsRefused) {
    // Where a journal socket exists, the journal destination would open and there would be no
    // refusal to test.
    if (std::filesystem::exists("/run/systemd/journal/socket")) {
        GTEST_SKIP() << "a journal is running here";
    }
    RecordingInto recording("journal");
    AuditedWrite write;
    EXPECT_NE(write.Refusal().find("journal"), std::string::npos) << write.Refusal();
    EXPECT_NE(write.Refusal().find("VRQ_AUDIT=off"), std::string::npos) << write.Refusal();
}

TEST(AuditLogTest, AppendsAfterALineCutShort) {
    TempDir dir;
    const std::string path = dir / "audit.jsonl";
    {
        std::ofstream out(path, std::ios::binary);
        out << "{\"previous_sha256\":\"" << kChainStart << "\"}";
    }
    {
        RecordingInto recording(path);
        std::string error;
        ASSERT_TRUE(RecordGainWrite(7, error)) << error;
    }
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(CheckAuditChain(path).intact);
}

TEST(AuditDestinationTest, FollowsTheEnvironment) {
    struct Case {
        const char* audit;
        const char* stateHome;
        AuditDestination::Kind kind;
        const char* path;
    };
    ::setenv("HOME", "/home/op", 1);
    // An empty VRQ_AUDIT falls back to XDG_STATE_HOME/vrq-remote/audit.jsonl. A relative
    // XDG_STATE_HOME is ignored like an unset one, and HOME/.local/state is used instead, here
    // /home/op/.local/state/vrq-remote/audit.jsonl.
    const Case cases[] = {
        {"off", "/state", AuditDestination::Kind::Off, ""},
        {"journal", "/state", AuditDestination::Kind::Journal, ""},
        {"/var/log/vrq.jsonl", "/state", AuditDestination::Kind::File, "/var/log/vrq.jsonl"},
        {"", "/state", AuditDestination::Kind::File, "/state/vrq-remote/audit.jsonl"},
        {nullptr, "relative", AuditDestination::Kind::File,
         "/home/op/.local/state/vrq-remote/audit.jsonl"},
        {nullptr, nullptr, AuditDestination::Kind::File,
         "/home/op/.local/state/vrq-remote/audit.jsonl"},
    };
    // Each case sets or unsets both variables, so no case inherits the one before. The line after
    // the loop sets VRQ_AUDIT back to "off" for the later tests.
    for (const Case& c : cases) {
        c.audit ? ::setenv("VRQ_AUDIT", c.audit, 1) : ::unsetenv("VRQ_AUDIT");
        c.stateHome ? ::setenv("XDG_STATE_HOME", c.stateHome, 1) : ::unsetenv("XDG_STATE_HOME");
        const AuditDestination destination = AuditDestinationFromEnvironment();
        EXPECT_EQ(destination.kind, c.kind) << (c.audit ? c.audit : "(unset)");
        EXPECT_EQ(destination.path, c.path) << (c.audit ? c.audit : "(unset)");
    }
    ::setenv("VRQ_AUDIT", "off", 1);
}

// A chain of four records, then one change to it.
struct Tampering {
    const char* name;
    void (*change)(std::vector<std::string>& lines);
    // The line that CheckAuditChain must name; 0 means the chain's start.
    int brokenLine;
};

TEST(AuditChainTest, NamesTheLineThatWasChangedOrRemoved) {
    const Tampering cases[] = {
        {"line 2 edited",
         [](std::vector<std::string>& lines) {
             // 11 is the length of `"value":101`, so the number is swapped in place.
             lines[1].replace(lines[1].find("\"value\":101"), 11, "\"value\":999");
         },
         2},
        {"line 2 removed", [](std::vector<std::string>& lines) { lines.erase(lines.begin() + 1); },
         1},
        {"line 1 removed", [](std::vector<std::string>& lines) { lines.erase(lines.begin()); }, 0},
        {"line 3 made no record", [](std::vector<std::string>& lines) { lines[2] = "junk"; }, 3},
    };
    for (const Tampering& c : cases) {
        TempDir dir;
        const std::string path = dir / "audit.jsonl";
        {
            RecordingInto recording(path);
            std::string error;
            for (int value = 100; value < 104; ++value) {
                ASSERT_TRUE(RecordGainWrite(value, error)) << error;
            }
        }
        auto lines = Lines(path);
        c.change(lines);
        audittest::WriteLines(path, lines);
        const AuditChainCheck check = CheckAuditChain(path);
        EXPECT_FALSE(check.intact) << c.name;
        EXPECT_EQ(check.brokenLine, c.brokenLine) << c.name << ": " << check.problem;
    }
}

} // namespace
