// vrqctl diff and the read-back of a verified load, against vrq-camsim.
#include "json_document.h"
#include "vrqctl_process.h"

#include <gtest/gtest.h>

namespace {

using clitest::Camsim;
using clitest::FileText;
using clitest::Lines;
using clitest::RunVrqctl;
using clitest::TempDir;

// The only standard-error line a single-camera diff is expected to print: parameter 49 is left out
// of the comparison because it cannot be read back.
constexpr const char* kNotCompared = "vrqctl: not compared (cannot be read back): 49 Password";

TEST(VrqctlDiff, NamesExactlyTheParameterSetSinceTheSaveUntilALoad) {
    TempDir dir;
    Camsim camera(dir, {});
    ASSERT_TRUE(camera.Serving());
    const std::string file = dir / "saved.h57";
    // The saved file is the baseline, taken before any change.
    ASSERT_EQ(RunVrqctl({"--port", camera.Link(), "save", file}).status, 0);
    ASSERT_EQ(RunVrqctl({"--port", camera.Link(), "set", "gain", "100"}).status, 0);

    const clitest::Outcome differ = RunVrqctl({"--port", camera.Link(), "diff", file});
    // Status 3 reports differences and 0 reports none, as the diff after the load below shows.
    EXPECT_EQ(differ.status, 3) << differ.err;
    // Tab-separated columns: index, name, the file's value, the camera's value, then the panel
    // texts of both. Gain 0 shows "0.00 dB" and 100 shows "4.00 dB".
    EXPECT_EQ(Lines(differ.out), std::vector<std::string>{"10\tGAIN\t0\t100\t0.00 dB\t4.00 dB"});
    EXPECT_EQ(Lines(differ.err), std::vector<std::string>{kNotCompared});

    // Differences are diff's answer, not a failure: ok stays true, the status tells them.
    const clitest::Outcome json = RunVrqctl({"--json", "--port", camera.Link(), "diff", file});
    EXPECT_EQ(json.status, 3) << json.err;
    std::string problem;
    // ParsedAnswer flattens the JSON into path-to-value pairs, each value kept as JSON text, so
    // strings keep their quotes. On failure it returns nothing and puts the reason in problem.
    const auto answer = clitest::ParsedAnswer(json.out, problem);
    ASSERT_TRUE(answer.has_value()) << problem << "\nin: " << json.out;
    const clitest::Flat expected = {
        {"device", "\"" + camera.Link() + "\""},
        {"ok", "true"},
        {"result.model", "\"VR-Q410PLK/SLK\""},
        {"result.file", "\"" + file + "\""},
        {"result.differences[0].index", "10"},
        {"result.differences[0].name", "\"GAIN\""},
        {"result.differences[0].fileValue", "0"},
        {"result.differences[0].cameraValue", "100"},
        {"result.differences[0].fileText", "\"0.00 dB\""},
        {"result.differences[0].cameraText", "\"4.00 dB\""},
    };
    // Exact equality also means there is no other key, so the unreadable parameter is not among
    // the differences and the answer has no error key.
    EXPECT_EQ(*answer, expected);

    // Loading the saved file returns gain to 0, after which diff must find nothing, print nothing
    // and exit 0.
    ASSERT_EQ(RunVrqctl({"--port", camera.Link(), "load", file}).status, 0);
    const clitest::Outcome same = RunVrqctl({"--port", camera.Link(), "diff", file});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
    const clitest::Outcome sameJson = RunVrqctl({"--json", "--port", camera.Link(), "diff", file});
    EXPECT_EQ(sameJson.status, 0) << sameJson.err;
    const auto sameAnswer = clitest::ParsedAnswer(sameJson.out, problem);
    ASSERT_TRUE(sameAnswer.has_value()) << problem << "\nin: " << sameJson.out;
    EXPECT_EQ(sameAnswer->at("ok"), "true");
    // An empty differences array is still present, with "[]" as its flat value.
    EXPECT_EQ(sameAnswer->at("result.differences"), "[]");
}

TEST(VrqctlDiff, RowsSharingARegisterAreComparedByTheRowWrittenLast) {
    TempDir dir;
    Camsim camera(dir, {});
    ASSERT_TRUE(camera.Serving());
    const std::string file = dir / "saved.h57";
    ASSERT_EQ(RunVrqctl({"--port", camera.Link(), "save", file}).status, 0);
    // AGC MODE shares its register with AD CLK, which a full write sends
    // later: the register is compared with AD CLK's value.
    ASSERT_EQ(RunVrqctl({"--port", camera.Link(), "set", "agc mode", "1"}).status, 0);
    // Only the AD CLK row appears, not AGC MODE. Neither value has panel text, so the row has four
    // columns.
    const clitest::Outcome run = RunVrqctl({"--port", camera.Link(), "diff", file});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{"7\tAD CLK\t0\t1"});
}

TEST(VrqctlDiff, SeveralCamerasNameOnlyTheOneChangedAndFailWithTheSilentOne) {
    TempDir dir;
    Camsim first(dir, {});
    Camsim changed(dir, {});
    Camsim third(dir, {});
    ASSERT_TRUE(first.Serving() && changed.Serving() && third.Serving());
    const std::string file = dir / "line.h57";
    ASSERT_EQ(RunVrqctl({"--port", first.Link(), "save", file}).status, 0);
    ASSERT_EQ(RunVrqctl({"--port", changed.Link(), "set", "black level", "3"}).status, 0);

    const clitest::Outcome run = RunVrqctl(
        {"--port", first.Link(), "--port", changed.Link(), "--port", third.Link(), "diff", file});
    EXPECT_EQ(run.status, 3) << run.err;
    // Black level is 25 in the file and 3 on the camera. The text columns repeat the values.
    EXPECT_EQ(Lines(run.out),
              std::vector<std::string>{changed.Link() + ": 12\tBLACK LEVEL\t25\t3\t25\t3"});

    // The "silent" fault gives a camera that does not answer.
    Camsim silent(dir, {"--fault", "silent"});
    ASSERT_TRUE(silent.Serving());
    const clitest::Outcome failing =
        RunVrqctl({"--model", "0", "--port", first.Link(), "--port", changed.Link(), "--port",
                   silent.Link(), "diff", file});
    // Status 1 is expected although the changed camera's difference is still printed on standard
    // output.
    EXPECT_EQ(failing.status, 1) << "a failure wins over a difference";
    EXPECT_EQ(Lines(failing.out),
              std::vector<std::string>{changed.Link() + ": 12\tBLACK LEVEL\t25\t3\t25\t3"});
    // The last error line counts the failed cameras and names each one with its error number.
    EXPECT_EQ(Lines(failing.err).back(),
              "vrqctl: 1 of 3 cameras failed: " + silent.Link() + " (error 5)");
}

TEST(VrqctlDiff, AFolderComparesEachCameraWithItsOwnFile) {
    TempDir dir;
    Camsim first(dir, {});
    Camsim second(dir, {});
    ASSERT_TRUE(first.Serving() && second.Serving());
    // The trailing slash names a folder. Save writes one file per camera there, and diff compares
    // each camera with its own file.
    const std::string folder = dir / "backup/";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(RunVrqctl({"--port", first.Link(), "--port", second.Link(), "save", folder}).status,
              0);
    ASSERT_EQ(RunVrqctl({"--port", first.Link(), "set", "trigger mode", "2"}).status, 0);
    const clitest::Outcome run =
        RunVrqctl({"--port", first.Link(), "--port", second.Link(), "diff", folder});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{first.Link() + ": 2\tTRIGGER MODE\t0\t2"});

    // A folder with no file for the camera gives status 1, not a difference.
    const clitest::Outcome missing = RunVrqctl({"--port", first.Link(), "diff", dir / "none/"});
    EXPECT_EQ(missing.status, 1) << "no file for the camera there";
}

TEST(VrqctlVerifiedLoad, NamesAWriteTheCameraDidNotKeep) {
    TempDir dir;
    const std::string file = dir / "gain.h57";
    {
        // The source camera lives only inside this block, so only its saved file outlives it.
        Camsim source(dir, {});
        ASSERT_TRUE(source.Serving());
        ASSERT_EQ(RunVrqctl({"--port", source.Link(), "set", "gain", "100"}).status, 0);
        ASSERT_EQ(RunVrqctl({"--port", source.Link(), "save", file}).status, 0);
    }
    // With ignore-write=10 the camera acknowledges writes to parameter 10 but keeps its old value.
    Camsim refusing(dir, {"--fault", "ignore-write=10"});
    ASSERT_TRUE(refusing.Serving());
    const clitest::Outcome load = RunVrqctl({"--port", refusing.Link(), "load", file});
    // A load reads the values back after writing them. A mismatch names index, name, written and
    // read values and exits 3.
    EXPECT_EQ(load.status, 3) << load.err;
    EXPECT_EQ(load.err, "vrqctl: The camera does not hold every value written:\n"
                        "  10 GAIN: written 100, read 0\n");

    // --no-verify skips the read-back, so the same load succeeds and prints nothing.
    const clitest::Outcome unverified =
        RunVrqctl({"--no-verify", "--port", refusing.Link(), "load", file});
    EXPECT_EQ(unverified.status, 0) << unverified.err;
    EXPECT_EQ(unverified.err, "");

    // write-all sends the defaults, which this camera already holds, so the read-back matches
    // despite the refusing fault.
    const clitest::Outcome writeAll = RunVrqctl({"--port", refusing.Link(), "write-all"});
    EXPECT_EQ(writeAll.status, 0) << "the defaults are what the camera holds: " << writeAll.err;
}

TEST(VrqctlVerifiedLoad, ALoadThatFailsPartWayNamesWhatWasAcknowledged) {
    TempDir dir;
    const std::string file = dir / "defaults.h57";
    {
        Camsim source(dir, {});
        ASSERT_TRUE(source.Serving());
        ASSERT_EQ(RunVrqctl({"--port", source.Link(), "save", file}).status, 0);
    }
    // With stop-after=3 the camera fails the load after acknowledging three parameters.
    Camsim stopping(dir, {"--fault", "stop-after=3"});
    ASSERT_TRUE(stopping.Serving());
    const clitest::Outcome load =
        RunVrqctl({"--model", "0", "--port", stopping.Link(), "load", file});
    EXPECT_EQ(load.status, 1);
    // The acknowledged parameters are listed as index, name and value in the order they were sent,
    // indices 0 to 2.
    EXPECT_NE(load.err.find("vrqctl: The camera acknowledged 3 parameters before the failure:\n"
                            "  0 AGC MODE = 0, 1 SHUTTER SPEED = 0, 2 TRIGGER MODE = 0\n"),
              std::string::npos)
        << load.err;
}

} // namespace
