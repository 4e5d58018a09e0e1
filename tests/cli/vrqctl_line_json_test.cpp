// vrqctl --json line ...: one answer per position, of the shape every other
// command answers in, each line checked against the shipped schema.
#include "json_document.h"
#include "sha256.h"
#include "vrqctl_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

using clitest::Camsim;
using clitest::FileText;
using clitest::Flat;
using clitest::Quoted;
using clitest::RunVrqctl;
using clitest::TempDir;
using clitest::WriteBytes;

// A line of model-4 positions, each on `devices`' entry, with product A whose
// recipes are DIR/A-POSITION.H57.
std::string LineText(const std::vector<std::pair<std::string, std::string>>& positions) {
    // For example, the pair top and /dev/x gives a [[position]] table with name "top", device
    // "/dev/x" and model 4, and the entry top = "A-top.H57" under [product.A].
    std::string text = "name = \"Line 3\"\n";
    for (const auto& [name, device] : positions) {
        text += "[[position]]\nname = \"" + name + "\"\ndevice = \"" + device + "\"\nmodel = 4\n";
    }
    text += "[product.A]\n";
    for (const auto& [name, device] : positions) {
        text += name + " = \"A-" + name + ".H57\"\n";
    }
    return text;
}

class VrqctlLineJson : public ::testing::Test {
protected:
    // Each camera logs to POSITION.log in the directory, which lets a test check afterwards
    // whether vrqctl reached it.
    void SetUp() override {
        for (const char* name : {"top", "side"}) {
            m_cameras.push_back(std::make_unique<Camsim>(
                m_dir, std::vector<std::string>{"--model", "4", "--log",
                                                m_dir / (std::string(name) + ".log")}));
            ASSERT_TRUE(m_cameras.back()->Serving());
        }
        // The recipes: gain 300 at the top, 301 at the side.
        Camsim source(m_dir, {"--model", "4"});
        ASSERT_TRUE(source.Serving());
        // gain increments after each use, so top's recipe holds 300 and side's holds 301.
        int gain = 300;
        for (const char* name : {"top", "side"}) {
            ASSERT_EQ(
                RunVrqctl({"--port", source.Link(), "set", "gain", std::to_string(gain++)}).status,
                0);
            // The source camera serves only to make the recipes, and it stops when SetUp returns.
            ASSERT_EQ(RunVrqctl({"--port", source.Link(), "save", Recipe(name)}).status, 0);
        }
    }

    // The recipe file of product A for the position, as named by LineText.
    std::string Recipe(const std::string& position) const {
        return m_dir / ("A-" + position + ".H57");
    }
    std::string WriteLine(const std::vector<std::pair<std::string, std::string>>& positions) const {
        // Always the same path, so each call replaces the previous line file.
        const std::string path = m_dir / "line.toml";
        WriteBytes(path, LineText(positions));
        return path;
    }
    // m_dir is declared before m_cameras: it must exist when the cameras are built with it, and it
    // is destroyed only after they are.
    TempDir m_dir;
    std::vector<std::unique_ptr<Camsim>> m_cameras;
};

TEST_F(VrqctlLineJson, CheckAnswersForEveryPositionAndTheUnreachableOneWithItsError) {
    // The third position's device does not exist.
    const std::string line = WriteLine({{"top", m_cameras[0]->Link()},
                                        {"side", m_cameras[1]->Link()},
                                        {"gone", "/nonexistent/vrq-tty"}});
    const auto run = RunVrqctl({"--json", "line", "check", line});
    // One unreachable position makes the whole run exit 1.
    EXPECT_EQ(run.status, 1) << run.err;
    // One flat answer per position, in the line file's order.
    const std::vector<Flat> answers = clitest::CheckedAnswers(run);
    ASSERT_EQ(answers.size(), 3u) << run.out;
    EXPECT_EQ(answers[0].at("device"), Quoted(m_cameras[0]->Link()));
    EXPECT_EQ(answers[0].at("ok"), "true");
    EXPECT_EQ(answers[0].at("result.position"), "\"top\"");
    EXPECT_EQ(answers[0].at("result.model"), "\"VR-Q440PLK/SLK\"");
    EXPECT_EQ(answers[0].at("result.serial"), "\"1234567\"");
    EXPECT_EQ(answers[0].at("result.state"), "\"ok\"");
    EXPECT_EQ(answers[2].at("ok"), "false");
    EXPECT_EQ(answers[2].at("error.position"), "\"gone\"");
    // A failed position answers with its name and code under error, not under result.
    EXPECT_EQ(answers[2].at("error.code"), "4");
}

TEST_F(VrqctlLineJson, ApplyDiffAndSaveAnswerWithTheirRecipesAndDifferences) {
    const std::string line =
        WriteLine({{"top", m_cameras[0]->Link()}, {"side", m_cameras[1]->Link()}});
    // VRQ_AUDIT names a file in the test directory. Only the answers are checked here.
    const auto apply = RunVrqctl({"--json", "line", "apply", line, "A"},
                                 {"VRQ_AUDIT=" + std::string(m_dir / "audit.jsonl")});
    ASSERT_EQ(apply.status, 0) << apply.err;
    std::vector<Flat> answers = clitest::CheckedAnswers(apply);
    ASSERT_EQ(answers.size(), 2u) << apply.out;
    EXPECT_EQ(answers[1].at("result.recipe"), Quoted(Recipe("side")));
    // The answer carries the SHA-256 of the recipe file's content, checked against a hash of the
    // same file.
    EXPECT_EQ(answers[1].at("result.sha256"), Quoted(Sha256Hex(FileText(Recipe("side")))));
    EXPECT_EQ(answers[1].at("result.applied"), "true");
    EXPECT_EQ(answers[1].at("result.outcome"), "\"applied and verified\"");

    // Side's gain is changed directly to 5. Top keeps the 300 that apply wrote.
    ASSERT_EQ(RunVrqctl({"--port", m_cameras[1]->Link(), "set", "gain", "5"}).status, 0);
    const auto diff = RunVrqctl({"--json", "line", "diff", line, "A"});
    EXPECT_EQ(diff.status, 3) << diff.err;
    answers = clitest::CheckedAnswers(diff);
    ASSERT_EQ(answers.size(), 2u) << diff.out;
    // Top matches its recipe, so it answers with an empty differences array.
    EXPECT_EQ(answers[0].at("result.differences"), "[]");
    EXPECT_EQ(answers[1].at("ok"), "true");
    EXPECT_EQ(answers[1].at("result.differences[0].name"), "\"GAIN\"");
    EXPECT_EQ(answers[1].at("result.differences[0].fileValue"), "301");
    EXPECT_EQ(answers[1].at("result.differences[0].cameraValue"), "5");
    // Side has exactly one difference, its gain: 301 in the recipe, 5 on the camera.
    EXPECT_EQ(answers[1].count("result.differences[1].name"), 0u);

    std::filesystem::create_directory(m_dir / "saved");
    // The trailing slash names a folder. Each position is saved there as NAME.H57.
    const auto save = RunVrqctl({"--json", "line", "save", line, m_dir / "saved/"});
    EXPECT_EQ(save.status, 0) << save.err;
    answers = clitest::CheckedAnswers(save);
    ASSERT_EQ(answers.size(), 2u) << save.out;
    EXPECT_EQ(answers[0].at("result.file"), Quoted(m_dir / "saved/top.H57"));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "saved/top.H57"));
}

// A camera that acknowledges the gain but keeps its old value: its position
// answers with the error of a value not held, the other is applied.
TEST_F(VrqctlLineJson, AValueNotHeldIsThePositionsError) {
    // This camera acknowledges writes to gain, parameter 10, but keeps its old value.
    Camsim refusing(m_dir, {"--model", "4", "--fault", "ignore-write=10"});
    ASSERT_TRUE(refusing.Serving());
    const std::string line = WriteLine({{"top", m_cameras[0]->Link()}, {"side", refusing.Link()}});
    const auto apply = RunVrqctl({"--json", "line", "apply", line, "A"});
    // Status 3, as with the verified load of a single camera that did not keep a value.
    EXPECT_EQ(apply.status, 3) << apply.err;
    const std::vector<Flat> answers = clitest::CheckedAnswers(apply);
    ASSERT_EQ(answers.size(), 2u) << apply.out;
    EXPECT_EQ(answers[0].at("result.applied"), "true");
    EXPECT_EQ(answers[1].at("ok"), "false");
    EXPECT_EQ(answers[1].at("error.code"), "104");
    EXPECT_EQ(answers[1].at("error.position"), "\"side\"");
}

// A line of two models: each position's differences carry its own model's
// panel texts, as a diff of that camera alone shows them.
TEST_F(VrqctlLineJson, EachPositionsDifferencesAreShownByItsOwnModel) {
    // The model-0 camera saves its own recipe, then changes its gain so that the line diff finds a
    // difference.
    Camsim older(m_dir, {"--model", "0"});
    ASSERT_TRUE(older.Serving());
    ASSERT_EQ(RunVrqctl({"--port", older.Link(), "save", Recipe("old")}).status, 0);
    ASSERT_EQ(RunVrqctl({"--port", older.Link(), "set", "gain", "5"}).status, 0);
    const std::string line = m_dir / "line.toml";
    // Written by hand because LineText gives every position model 4.
    WriteBytes(line, "[[position]]\nname = \"old\"\ndevice = \"" + older.Link() +
                         "\"\nmodel = 0\n[[position]]\nname = \"top\"\ndevice = \"" +
                         m_cameras[0]->Link() +
                         "\"\nmodel = 4\n[product.A]\nold = \"A-old.H57\"\ntop = \"A-top.H57\"\n");

    // A diff of this camera alone provides the expected texts.
    const auto alone = RunVrqctl({"--json", "--port", older.Link(), "diff", Recipe("old")});
    EXPECT_EQ(alone.status, 3) << alone.err;
    const std::vector<Flat> expected = clitest::CheckedAnswers(alone);
    ASSERT_EQ(expected.size(), 1u) << alone.out;
    ASSERT_EQ(expected[0].count("result.differences[0].fileText"), 1u) << alone.out;

    const auto diff = RunVrqctl({"--json", "line", "diff", line, "A"});
    EXPECT_EQ(diff.status, 3) << diff.err;
    const std::vector<Flat> answers = clitest::CheckedAnswers(diff);
    ASSERT_EQ(answers.size(), 2u) << diff.out;
    for (const char* key : {"result.differences[0].name", "result.differences[0].fileText",
                            "result.differences[0].cameraText"}) {
        // The line diff's first difference at position "old" must match the lone diff in name and
        // in both panel texts.
        EXPECT_EQ(answers[0].at(key), expected[0].at(key)) << key;
    }
}

// One refused line command, and the error code its single answer must carry.
struct Refused {
    const char* description;
    std::vector<std::string> words; // after "--json line"; LINE stands for the line file
    std::string lineText;           // empty: the good line file
    const char* code;
};

TEST_F(VrqctlLineJson, ARefusedLineCommandAnswersOnceWithoutADeviceAndOpensNothing) {
    const std::string good =
        LineText({{"top", m_cameras[0]->Link()}, {"side", m_cameras[1]->Link()}});
    const std::string sameCamera =
        LineText({{"top", m_cameras[0]->Link()}, {"side", m_cameras[0]->Link()}});
    // The malformed file has an unclosed "[[position]" header. sameCamera puts both positions on
    // the first camera.
    const Refused cases[] = {
        {"unknown line command", {"start", "LINE"}, "", "100"},
        {"missing product", {"apply", "LINE"}, "", "100"},
        {"malformed line file", {"check", "LINE"}, "name = \"Line 3\"\n[[position]\n", "101"},
        {"unknown product", {"apply", "LINE", "C"}, "", "101"},
        {"two positions on one camera", {"apply", "LINE", "A"}, sameCamera, "101"},
    };
    const std::string line = m_dir / "line.toml";
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.description);
        // The good file is written unless the case brings its own text.
        WriteBytes(line, refused.lineText.empty() ? good : refused.lineText);
        std::vector<std::string> arguments = {"--json", "line"};
        for (const std::string& word : refused.words) {
            // The word LINE is replaced by the line file's path.
            arguments.push_back(word == "LINE" ? line : word);
        }
        const auto run = RunVrqctl(arguments);
        // Every refused case exits 2 and answers once, with device null.
        EXPECT_EQ(run.status, 2) << run.err;
        const std::vector<Flat> answers = clitest::CheckedAnswers(run);
        ASSERT_EQ(answers.size(), 1u) << run.out;
        EXPECT_EQ(answers[0].at("device"), "null");
        EXPECT_EQ(answers[0].at("ok"), "false");
        EXPECT_EQ(answers[0].at("error.code"), refused.code);
    }
    // Both camera logs are still empty, so none of the refused runs opened either camera.
    for (const char* name : {"top", "side"}) {
        EXPECT_EQ(FileText(m_dir / (std::string(name) + ".log")), "") << name << " was reached";
    }
}

} // namespace
