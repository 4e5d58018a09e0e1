// vrqctl's line commands against simulated cameras on pseudo-terminals: the
// state of every position, and a back-up of the whole line.
#include "vrqctl_process.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using clitest::Camsim;
using clitest::Lines;
using clitest::RunVrqctl;
using clitest::TempDir;
using clitest::WriteBytes;

// Returns one [[position]] table. An empty serial leaves the serial key out, and such a position
// is then checked by model alone.
std::string Position(const std::string& name, const std::string& device, int model,
                     const std::string& serial = {}) {
    std::string text = "[[position]]\nname = \"" + name + "\"\ndevice = \"" + device +
                       "\"\nmodel = " + std::to_string(model) + "\n";
    if (!serial.empty()) {
        text += "serial = \"" + serial + "\"\n";
    }
    return text;
}

// The simulated cameras report serial number 1234567.
constexpr const char* kSimulatedSerial = "1234567";

TEST(VrqctlLineTest, CheckNamesTheStateOfEveryPosition) {
    TempDir dir;
    Camsim top(dir, {"--model", "4"});
    // The side simulator is model 0 on purpose, so a line file naming model 4 there shows a model
    // mismatch.
    Camsim side(dir, {"--model", "0"});
    Camsim bottom(dir, {"--model", "4"});
    ASSERT_TRUE(top.Serving() && side.Serving() && bottom.Serving());
    const std::string lineFile = dir / "line.toml";

    // A single position matching in model and serial gives status 0 and one "ok" row.
    WriteBytes(lineFile, Position("top", top.Link(), 4, kSimulatedSerial));
    auto outcome = RunVrqctl({"line", "check", lineFile});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "top\t" + top.Link() + "\tVR-Q440PLK/SLK\t1234567\tok\n");

    // top has no serial and stays ok; side reports model 0 against the file's 4; bottom's file
    // names 0012345, while every simulator reports 1234567.
    WriteBytes(lineFile, Position("top", top.Link(), 4) + Position("side", side.Link(), 4) +
                             Position("bottom", bottom.Link(), 4, "0012345"));
    outcome = RunVrqctl({"line", "check", lineFile});
    EXPECT_EQ(outcome.status, 3) << "a camera differs from the line file";
    const auto lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 3u) << outcome.out;
    EXPECT_EQ(lines[0], "top\t" + top.Link() + "\tVR-Q440PLK/SLK\t1234567\tok");
    EXPECT_EQ(lines[1], "side\t" + side.Link() +
                            "\tVR-Q410PLK/SLK\t1234567\tmodel (the line file names "
                            "VR-Q440PLK/SLK)");
    EXPECT_EQ(lines[2], "bottom\t" + bottom.Link() +
                            "\tVR-Q440PLK/SLK\t1234567\treplaced (the line file names serial "
                            "number 0012345)");

    // The wrong serial at top and a device path with nothing behind it come together here.
    WriteBytes(lineFile,
               Position("top", top.Link(), 4, "0012345") + Position("gone", dir / "no-camera", 4));
    outcome = RunVrqctl({"line", "check", lineFile});
    // The unreachable row shows "-" for model and serial and an error code, and rfind from 0
    // compares only the start of the row.
    EXPECT_EQ(outcome.status, 1) << "an unreachable camera wins over one that differs";
    ASSERT_EQ(Lines(outcome.out).size(), 2u) << outcome.out;
    EXPECT_EQ(Lines(outcome.out)[1].rfind("gone\t" + dir / "no-camera" +
                                              "\t-\t-\tunreachable "
                                              "(error 4: ",
                                          0),
              0u)
        << outcome.out;
}

TEST(VrqctlLineTest, SaveWritesOneFilePerPosition) {
    TempDir dir;
    Camsim top(dir, {"--model", "4"});
    Camsim side(dir, {"--model", "0"});
    ASSERT_TRUE(top.Serving() && side.Serving());
    // The side camera is given gain 33 so that its backup has a known value to find.
    ASSERT_EQ(RunVrqctl({"--port", side.Link(), "--model", "0", "set", "gain", "33"}).status, 0);
    const std::string lineFile = dir / "line.toml";
    WriteBytes(lineFile, Position("top", top.Link(), 4) + Position("side", side.Link(), 0));
    std::filesystem::create_directory(dir / "backup");

    // The trailing slash makes the target a folder. The check below finds side.H57 and top.H57
    // there, named after the positions, and stdout has one line per position.
    const auto outcome = RunVrqctl({"line", "save", lineFile, dir / "backup/"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(Lines(outcome.out).size(), 2u) << outcome.out;
    // Shown as model 0, the side file must hold parameter 10, GAIN, at the value set above.
    const auto shown = RunVrqctl({"--model", "0", "show", dir / "backup/side.H57"});
    EXPECT_NE(shown.out.find("10\tGAIN\t33\n"), std::string::npos) << shown.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "backup/top.H57"));
}

struct RefusedCase {
    const char* description;
    std::vector<std::string> arguments;
    const char* message;
};

TEST(VrqctlLineTest, AWrongLineCommandOpensNothing) {
    TempDir dir;
    Camsim camera(dir, {"--model", "4", "--log", dir / "camera.log"});
    ASSERT_TRUE(camera.Serving());
    const std::string good = dir / "good.toml";
    WriteBytes(good, Position("top", camera.Link(), 4));
    const std::string twice = dir / "twice.toml";
    // Names one pseudo-terminal twice, under its Link() and Slave() names.
    WriteBytes(twice, Position("top", camera.Link(), 4) + Position("side", camera.Slave(), 4));
    const std::string broken = dir / "broken.toml";
    WriteBytes(broken, "[[position]\n");

    // Each case must exit 2 with its fragment on stderr, whether the mistake is in the arguments,
    // in the line file or in the target folder.
    const RefusedCase cases[] = {
        {"no command", {"line"}, "line: the command is missing"},
        {"unknown command", {"line", "fix", good}, "line: unknown command 'fix'"},
        {"no line file", {"line", "check"}, "line check: an argument is missing"},
        {"malformed file", {"line", "check", broken}, "broken.toml:1:"},
        {"one camera at two positions", {"line", "check", twice}, "the same camera"},
        {"save to no folder", {"line", "save", good, dir / "none/"}, "is no folder"},
    };
    for (const RefusedCase& refused : cases) {
        const auto outcome = RunVrqctl(refused.arguments);
        EXPECT_EQ(outcome.status, 2) << refused.description << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(refused.message), std::string::npos)
            << refused.description << "\n"
            << outcome.err;
    }
    // An empty log shows that no case opened the camera, including the file that names it twice.
    EXPECT_EQ(clitest::FileText(dir / "camera.log"), "") << "nothing reached the camera";
}

} // namespace
