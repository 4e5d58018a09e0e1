// Finding the camera from the command line: which device a COM number
// opens (environment over the desktop application's profile over the
// default), `vrqctl ports`, and the camera's own model chosen by its name.
#include "camera_identity.h"
#include "json_document.h"
#include "pty_camera.h"
#include "vrqctl_process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {

using clitest::Camsim;
using clitest::Lines;
using clitest::RunVrqctl;
using clitest::TempDir;

// A user's configuration folder holding the desktop application's profile.
class UserConfig {
public:
    // Creates the vendor folder under dir/config in which the desktop application's profile is
    // looked for.
    explicit UserConfig(const TempDir& dir) : m_folder(dir / "config") {
        std::filesystem::create_directories(m_folder + "/Norvane Ltd.");
    }
    void WriteProfile(const std::string& text) const {
        // Overwrites the whole profile with text. The file name contains spaces.
        std::ofstream(m_folder + "/Norvane Ltd./VR-QXXPLK_SLK CONTROL.ini") << text;
    }
    // Passed to RunVrqctl as an environment entry, so that vrqctl takes m_folder as the user's
    // configuration root.
    std::string Environment() const { return "XDG_CONFIG_HOME=" + m_folder; }

private:
    std::string m_folder;
};

// One COM number to open. The label goes to SCOPED_TRACE, reachesCamera tells whether the get must
// succeed, and source is the origin the mapping should have.
struct MappingCase {
    std::string label;
    std::string com;
    bool reachesCamera;
    std::string source;
};

TEST(VrqctlFindCamera, ComNumbersResolveLikeTheDesktopApplication) {
    TempDir dir;
    Camsim camera(dir, {});
    ASSERT_TRUE(camera.Serving());
    UserConfig config(dir);
    const std::string nowhere = dir / "no-such-device";
    // The profile maps COM2 to the camera, and COM3 and COM4 to a path that does not exist.
    config.WriteProfile("[Ports]\nCOM2=" + camera.Link() + "\nCOM3=" + nowhere +
                        "\nCOM4=" + nowhere + "\n");
    // VRQ_COM3 sends COM3 to the camera, although the profile maps COM3 to the missing path.
    const std::vector<std::string> environment = {config.Environment(),
                                                  "VRQ_COM3=" + camera.Link()};
    const std::vector<MappingCase> cases = {
        {"profile maps COM 2", "2", true, "profile"},
        {"environment wins over the profile for COM 3", "3", true, "environment"},
        {"profile maps COM 4 to a missing device", "4", false, "profile"},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.label);
        const clitest::Outcome run =
            RunVrqctl({"--model", "0", "--com", c.com, "get", "1"}, environment);
        if (c.reachesCamera) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "0\n");
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(nowhere), std::string::npos)
                << "a failed open names the device it tried: " << run.err;
        }
    }

    const clitest::Outcome ports = RunVrqctl({"ports"}, environment);
    ASSERT_EQ(ports.status, 0) << ports.err;
    const auto lines = Lines(ports.out);
    ASSERT_GE(lines.size(), 13u) << ports.out;
    const std::regex row("COM(\\d+) +(\\S+) +(\\S+)");
    // Numbers without a mapping fall back to /dev/ttyS with the number less one: COM1 gives
    // /dev/ttyS0 and COM5 gives /dev/ttyS4.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/dev/ttyS0", "default"}, {camera.Link(), "profile"}, {camera.Link(), "environment"},
        {nowhere, "profile"},      {"/dev/ttyS4", "default"},  {"/dev/ttyS5", "default"},
        {"/dev/ttyS6", "default"}, {"/dev/ttyS7", "default"},  {"/dev/ttyS8", "default"},
        {"/dev/ttyS9", "default"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i + 1], match, row)) << lines[i + 1];
        EXPECT_EQ(match[1], std::to_string(i + 1));
        EXPECT_EQ(match[2], expected[i].first) << lines[i + 1];
        EXPECT_EQ(match[3], expected[i].second) << lines[i + 1];
    }
    EXPECT_EQ(lines[12], "Serial devices present:");

    const clitest::Outcome json = RunVrqctl({"--json", "ports"}, environment);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(
        json.out.rfind("{\"device\":null,\"ok\":true,\"result\":"
                       "{\"com\":[{\"com\":1,\"device\":\"/dev/ttyS0\",\"source\":\"default\"},"
                       "{\"com\":2,\"device\":\"" +
                           camera.Link() + "\",\"source\":\"profile\"},{\"com\":3,",
                       0),
        0u)
        << json.out;
    // The devices array follows the com array.
    EXPECT_NE(json.out.find("],\"devices\":["), std::string::npos) << json.out;
    EXPECT_EQ(json.out.back(), '\n');
    std::string problem;
    EXPECT_TRUE(clitest::ParsedAnswer(json.out, problem)) << problem;
}

// One mapping to a very long path is shown once, not as the width of every row.
TEST(VrqctlFindCamera, AVeryLongMappingDoesNotWidenEveryRow) {
    TempDir dir;
    UserConfig config(dir);
    const std::string longPath = "/dev/" + std::string(300000, 'x');
    config.WriteProfile("[Ports]\nCOM2=" + longPath + "\n");
    const clitest::Outcome ports = RunVrqctl({"ports"}, {config.Environment()});
    ASSERT_EQ(ports.status, 0) << ports.err;
    // The output must stay under the path's length plus 4000 characters, so the long path cannot
    // be padding every other row.
    EXPECT_LT(ports.out.size(), longPath.size() + 4000);
    const auto lines = Lines(ports.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "COM2   " + longPath + "  profile");
    const std::regex row("COM(\\d+) +(\\S+) +(\\S+)");
    // Rows COM3 to COM10 stay within 80 columns, whatever the width of COM2's row.
    for (std::size_t i = 3; i <= 10 && i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, row)) << lines[i];
        EXPECT_LE(lines[i].size(), 80u) << "fits an 80-column terminal: " << lines[i];
    }
}

TEST(VrqctlFindCamera, AProfileThatIsAFifoNeitherStallsNorIsReplaced) {
    TempDir dir;
    UserConfig config(dir);
    const std::string profile = dir / "config/Norvane Ltd./VR-QXXPLK_SLK CONTROL.ini";
    // A FIFO stands in place of the profile. Opening it for reading would block until a writer
    // appeared.
    ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0);
    const clitest::Outcome run = RunVrqctl({"ports"}, {config.Environment()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("COM1   /dev/ttyS0"), std::string::npos) << run.out;
    // vrqctl still lists the default devices and reports on standard error that the profile is not
    // a regular file.
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    // symlink_status does not follow links, so the profile path itself must still be a FIFO.
    EXPECT_EQ(std::filesystem::symlink_status(profile).type(), std::filesystem::file_type::fifo);
}

// The parameter is the model number the camera reports.
class VrqctlModelAuto : public ::testing::TestWithParam<int> {};

TEST_P(VrqctlModelAuto, UsesTheModelTheCameraNames) {
    const int model = GetParam();
    TempDir dir;
    // Only the simulator is given the model. The vrqctl runs below pass no --model, so vrqctl must
    // take it from the camera's name.
    Camsim camera(dir, {"--model", std::to_string(model)});
    ASSERT_TRUE(camera.Serving());
    const clitest::Outcome identity = RunVrqctl({"--port", camera.Link(), "identity"});
    ASSERT_EQ(identity.status, 0) << identity.err;
    const auto lines = Lines(identity.out);
    ASSERT_EQ(lines.size(), 5u) << identity.out;
    // identity prints five lines, and the third holds "index" and the model number.
    EXPECT_EQ(lines[2], "index   " + std::to_string(model));

    // Only models 4 to 6 have accelerated readout: its row tells the table in use.
    const clitest::Outcome get = RunVrqctl({"--verbose", "--port", camera.Link(), "get", "17"});
    if (model >= 4) {
        EXPECT_EQ(get.status, 0) << get.err;
        EXPECT_EQ(get.out, "0\n");
    } else {
        // For models 0 to 3, reading row 17 is refused with status 2.
        EXPECT_EQ(get.status, 2) << "model " << model << " has no readable row 17: " << get.err;
    }
    EXPECT_NE(get.err.find(": model " + std::to_string(model)), std::string::npos) << get.err;
}

// Range(0, 7) yields the models 0 to 6, one case each, named "Model0" to "Model6".
INSTANTIATE_TEST_SUITE_P(Models, VrqctlModelAuto, ::testing::Range(0, 7),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

TEST(VrqctlFindCamera, AnUnknownModelNameAsksForTheModelNumber) {
    // A pseudo-terminal camera of model 0. value() throws if it could not be started.
    const auto camera = PtyCamera::Start(0).value();
    CameraIdentity identity = camera->Identity();
    identity.model = "VR-X999PLK";
    ASSERT_TRUE(camera->SetIdentity(identity));
    // No --model is given, so vrqctl has to look the reported name up.
    const clitest::Outcome run = RunVrqctl({"--port", camera->SlavePath(), "get", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("'VR-X999PLK'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--model N"), std::string::npos) << run.err;
    for (const std::string& message : camera->ReceivedMessages()) {
        EXPECT_EQ(message.substr(0, 6), "01FF90") << "only the model name is read: " << message;
    }

    // With --model 2 the same camera can be used. identity then shows the unknown name with index
    // -1.
    const clitest::Outcome named =
        RunVrqctl({"--model", "2", "--port", camera->SlavePath(), "identity"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("model   VR-X999PLK\nindex   -1\n"), std::string::npos) << named.out;
}

} // namespace
