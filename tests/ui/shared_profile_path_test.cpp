// The desktop application and vrqctl open one profile whatever the
// environment says about the configuration folder, so a COM port mapped in
// the application is the one `vrqctl --com` uses. Run outside Qt's test mode,
// as the application runs; every profile written lies in a scratch folder.
#include "profile_location.h"
#include "scoped_environment.h"
#include "test_process.h"
#include "user_profile_path.h"

#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testproc::TempDir;

// Each candidate folder holds a profile of its own that maps COM 7 to a
// device named after the folder, so the mapping shows which file was read.
const char* const kFolders[] = {"home/.config", "xdg", "work/rel/cfg"};

std::string MarkerDevice(std::string folder) {
    std::replace(folder.begin(), folder.end(), '/', '-');
    return "/dev/vrq-profile-in-" + folder;
}

struct ProfileCase {
    std::string name;
    std::optional<std::string> xdgConfigHome; // "@" stands for the scratch folder
    std::optional<std::string> home;
    std::string expectedFolder; // one of kFolders
};

void PrintTo(const ProfileCase& c, std::ostream* out) {
    *out << c.name;
}

std::optional<std::string> InScratch(const std::optional<std::string>& value,
                                     const fs::path& scratch) {
    if (!value || value->empty() || value->front() != '@') {
        return value;
    }
    return scratch.string() + value->substr(1);
}

// The working folder of the test and of the programs it starts, for one scope.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const fs::path& folder) : m_previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() { fs::current_path(m_previous); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path m_previous;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The device `vrqctl ports` shows for COM 7.
std::string VrqctlCom7() {
    testproc::Child vrqctl(VRQCTL_PATH, {"ports"});
    const testproc::Outcome outcome = vrqctl.Finish();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::size_t row = outcome.out.find("\nCOM7 ");
    if (row == std::string::npos) {
        return "(no COM7 row in: " + outcome.out + ")";
    }
    const std::size_t start = outcome.out.find_first_not_of(' ', row + 5);
    return outcome.out.substr(start, outcome.out.find(' ', start) - start);
}

class SharedProfilePathTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(SharedProfilePathTest, ApplicationAndVrqctlOpenTheSameFile) {
    ASSERT_FALSE(QStandardPaths::isTestModeEnabled());
    TempDir scratch;
    for (const char* folder : kFolders) {
        const std::string profile = ProfilePathUnder((scratch.Path() / folder).string());
        fs::create_directories(fs::path(profile).parent_path());
        std::ofstream(profile) << "[Ports]\nCOM7=" << MarkerDevice(folder) << "\n";
    }
    ScopedWorkingFolder working(scratch.Path() / "work");
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", InScratch(GetParam().xdgConfigHome, scratch.Path()));
    environment.Set("HOME", InScratch(GetParam().home, scratch.Path()));
    environment.Set("VRQ_COM7", std::nullopt);

    const std::string expected =
        ProfilePathUnder((scratch.Path() / GetParam().expectedFolder).string());
    EXPECT_EQ(DefaultProfilePath(), expected);
    EXPECT_NE(ReadText(DefaultProfilePath()).find(MarkerDevice(GetParam().expectedFolder)),
              std::string::npos);
    EXPECT_EQ(VrqctlCom7(), MarkerDevice(GetParam().expectedFolder));
}

INSTANTIATE_TEST_SUITE_P(
    Shell, SharedProfilePathTest,
    ::testing::Values(ProfileCase{"XdgConfigHomeAbsolute", "@/xdg", "@/home", "xdg"},
                      ProfileCase{"XdgConfigHomeRelative", "rel/cfg", "@/home", "home/.config"},
                      ProfileCase{"XdgConfigHomeEmpty", "", "@/home", "home/.config"},
                      ProfileCase{"XdgConfigHomeUnset", std::nullopt, "@/home", "home/.config"},
                      ProfileCase{"HomeUnset", "@/xdg", std::nullopt, "xdg"}),
    [](const auto& info) { return info.param.name; });

// With neither variable the password entry names the home folder. That is the
// user's own, so nothing is written there: the application must name the
// very path vrqctl reads.
TEST(SharedProfilePathTest, WithoutHomeOrXdgConfigHomeThePasswordEntryDecides) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string home = user->pw_dir;
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", std::nullopt);
    environment.Set("HOME", std::nullopt);
    EXPECT_EQ(DefaultProfilePath(), ProfilePathUnder((home == "/" ? "" : home) + "/.config"));
    EXPECT_EQ(DefaultProfilePath(), UserProfilePath());
}

} // namespace
