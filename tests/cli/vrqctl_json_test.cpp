// vrqctl --json: one answer per camera, read back by a parser of its own,
// checked against the schema and against the plain output of the same camera.
#include "json_document.h"
#include "vrqctl_process.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using clitest::Camsim;
using clitest::Flat;
using clitest::Lines;
using clitest::Quoted;
using clitest::RunVrqctl;
using clitest::TempDir;

// The result of the one answer vrqctl printed, flat, without its "result."
// prefix; fails the test when the answer is not valid, not the schema's or
// not a success on `device` (JSON text: null for no camera).
Flat Document(const std::vector<std::string>& arguments, const std::string& device) {
    const clitest::Outcome run = RunVrqctl(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    // Any output on standard error fails the run, even when the status is 0.
    EXPECT_EQ(run.err, "");
    std::string problem;
    const auto answer = clitest::ParsedAnswer(run.out, problem);
    EXPECT_TRUE(answer.has_value()) << problem << "\nin: " << run.out;
    Flat result;
    // value_or yields an empty map when parsing failed, so the loop does not throw. The failure
    // has already been recorded above.
    for (const auto& [path, value] : answer.value_or(Flat{})) {
        // A prefix test. substr(7) drops "result.", so "result.model" becomes "model".
        if (path.rfind("result.", 0) == 0) {
            result[path.substr(7)] = value;
        } else {
            // Every key outside result must be "ok" with value true, or else carry the device
            // text. Any unexpected key therefore fails the comparison.
            EXPECT_EQ(value, path == "ok" ? "true" : device) << path;
        }
    }
    return result;
}

// Inside this void helper, ASSERT_EQ returns only from the helper, and the calling test continues.
void RunToEnd(const std::vector<std::string>& arguments) {
    const clitest::Outcome run = RunVrqctl(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
}

// One model's case for read-all. Each settings index must have a row in read-all's output, or the
// at() lookups below throw.
struct ModelCase {
    std::string model;
    std::map<int, int> settings;      // written to the camera first
    std::map<int, std::string> texts; // the panel's text, by index
    std::vector<int> withoutText;     // parameters the panel shows no text for
};

// Model 0: gain 462 shows "18.48 dB" and row 15 at 256 shows "1/10000.00 sec". Model 4: gain 336
// shows "12.0288 dB" and row 15 at 768 shows "1/100.00 sec".
const std::vector<ModelCase> kModelCases = {
    {"0",
     {{10, 462}, {15, 256}, {12, 25}, {1, 3}},
     {{10, "18.48 dB"}, {15, "1/10000.00 sec"}, {12, "25"}, {26, "1236"}},
     {0, 1, 2, 6}},
    {"4", {{10, 336}, {15, 768}}, {{10, "12.0288 dB"}, {15, "1/100.00 sec"}, {12, "0"}}, {1, 17}},
};

TEST(VrqctlJson, ReadAllHoldsEveryLineWithThePanelsTexts) {
    for (const ModelCase& c : kModelCases) {
        SCOPED_TRACE("model " + c.model);
        TempDir dir;
        Camsim camsim(dir, {"--model", c.model});
        ASSERT_TRUE(camsim.Serving());
        const std::vector<std::string> connection = {"--model", c.model, "--port", camsim.Link()};
        for (const auto& [index, value] : c.settings) {
            std::vector<std::string> set = connection;
            // Each setting is written as "set INDEX VALUE" before anything is read.
            set.insert(set.end(), {"set", std::to_string(index), std::to_string(value)});
            RunToEnd(set);
        }
        std::vector<std::string> plain = connection;
        plain.push_back("read-all");
        const clitest::Outcome lines = RunVrqctl(plain);
        ASSERT_EQ(lines.status, 0) << lines.err;
        std::vector<std::string> asJson = connection;
        asJson.insert(asJson.end(), {"--json", "read-all"});
        // The plain and JSON read-all see the same camera state, so each JSON entry can be checked
        // against its plain line.
        const Flat document = Document(asJson, Quoted(camsim.Link()));

        EXPECT_EQ(document.at("model"),
                  Quoted(c.model == "0" ? "VR-Q410PLK/SLK" : "VR-Q440PLK/SLK"));
        std::map<int, std::string> parameterAt; // index -> "parameters[N]"
        const std::vector<std::string> expected = Lines(lines.out);
        // A plain line is index, tab, name, tab, value, and line n must match parameters[n]. For
        // example, "10\tGAIN\t462" gives index 10, name "GAIN" and value 462.
        for (std::size_t n = 0; n < expected.size(); ++n) {
            const std::string at = "parameters[" + std::to_string(n) + "]";
            const std::string& line = expected[n];
            const std::size_t tab1 = line.find('\t');
            const std::size_t tab2 = line.find('\t', tab1 + 1);
            ASSERT_TRUE(document.count(at + ".index")) << at;
            EXPECT_EQ(document.at(at + ".index"), line.substr(0, tab1));
            EXPECT_EQ(document.at(at + ".name"), Quoted(line.substr(tab1 + 1, tab2 - tab1 - 1)));
            EXPECT_EQ(document.at(at + ".value"), line.substr(tab2 + 1));
            // The slot of each index is recorded, because a parameter's position in the array need
            // not equal its index.
            parameterAt[std::stoi(line.substr(0, tab1))] = at;
        }
        // The slot one past the last plain line must not exist.
        EXPECT_EQ(document.count("parameters[" + std::to_string(expected.size()) + "].index"), 0u)
            << "no parameter beyond the lines of read-all";
        for (const auto& [index, value] : c.settings) {
            EXPECT_EQ(document.at(parameterAt.at(index) + ".value"), std::to_string(value));
        }
        for (const auto& [index, text] : c.texts) {
            EXPECT_EQ(document.at(parameterAt.at(index) + ".text"), Quoted(text)) << index;
        }
        for (int index : c.withoutText) {
            // A parameter without panel text has no text key at all, not an empty one.
            EXPECT_EQ(document.count(parameterAt.at(index) + ".text"), 0u) << index;
        }
    }
}

TEST(VrqctlJson, GetListsTheParametersInTheOrderNamed) {
    TempDir dir;
    Camsim camsim(dir, {});
    ASSERT_TRUE(camsim.Serving());
    RunToEnd({"--port", camsim.Link(), "set", "gain", "462"});
    // Parameter 1 is set to 3. Its expected entry below carries no text key.
    RunToEnd({"--port", camsim.Link(), "set", "1", "3"});
    const std::string device = Quoted(camsim.Link());
    EXPECT_EQ(Document({"--port", camsim.Link(), "--json", "get", "GAIN"}, device),
              (Flat{{"model", "\"VR-Q410PLK/SLK\""},
                    {"parameters[0].index", "10"},
                    {"parameters[0].name", "\"GAIN\""},
                    {"parameters[0].value", "462"},
                    {"parameters[0].text", "\"18.48 dB\""}}));
    // The entries come in the order the parameters were named, 1 before gain, not in the camera's
    // order.
    EXPECT_EQ(Document({"--port", camsim.Link(), "--json", "get", "1", "gain"}, device),
              (Flat{{"model", "\"VR-Q410PLK/SLK\""},
                    {"parameters[0].index", "1"},
                    {"parameters[0].name", "\"SHUTTER SPEED\""},
                    {"parameters[0].value", "3"},
                    {"parameters[1].index", "10"},
                    {"parameters[1].name", "\"GAIN\""},
                    {"parameters[1].value", "462"},
                    {"parameters[1].text", "\"18.48 dB\""}}));
}

TEST(VrqctlJson, IdentityHoldsWhatThePlainIdentityShows) {
    // --simulate runs without a camera. Each plain line is a key, spaces, then the value.
    const clitest::Outcome plain = RunVrqctl({"--simulate", "--model", "5", "identity"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    Flat expected;
    for (const std::string& line : Lines(plain.out)) {
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = line.substr(line.find_first_not_of(' ', blank));
        // index is a JSON number and stays unquoted, while every other value is a quoted string.
        expected[key] = key == "index" ? value : Quoted(value);
    }
    ASSERT_EQ(expected.size(), 5u) << plain.out;
    EXPECT_EQ(expected.at("model"), "\"VR-Q23PLK/SLK\"");
    EXPECT_EQ(expected.at("index"), "5");
    // Under --simulate the device is the string "simulated".
    EXPECT_EQ(Document({"--simulate", "--model", "5", "--json", "identity"}, "\"simulated\""),
              expected);
}

TEST(VrqctlJson, ShowCarriesTheFilesValuesAndTexts) {
    TempDir dir;
    // 129 values, all 7, for indices 0 to 128. Gain is set to 300 and row 26 to 494.
    std::vector<std::int32_t> values(129, 7);
    values[10] = 300;
    values[26] = 494;
    const std::string path = dir / "settings.h57";
    clitest::WriteBytes(path, clitest::SettingsBytes(values));
    // show reads only the file. The port does not exist, and a device of null is expected, since
    // no camera is opened.
    const Flat document = Document(
        {"--port", "/nonexistent/vrq-tty", "--model", "4", "--json", "show", path}, "null");
    EXPECT_EQ(document.at("model"), "\"VR-Q440PLK/SLK\"");
    EXPECT_EQ(document.at("parameters[128].index"), "128");
    EXPECT_EQ(document.count("parameters[129].index"), 0u);
    EXPECT_EQ(document.at("parameters[17].name"), "\"Accelrated ON/OFF\"");
    // A row with an empty name is still listed, with its value.
    EXPECT_EQ(document.at("parameters[60].name"), "\"\"");
    EXPECT_EQ(document.at("parameters[60].value"), "7");
    // On model 4, gain 300 shows as "10.7400 dB".
    EXPECT_EQ(document.at("parameters[10].text"), "\"10.7400 dB\"");
    EXPECT_EQ(document.at("parameters[26].text"), "\"494\"");
}

} // namespace
