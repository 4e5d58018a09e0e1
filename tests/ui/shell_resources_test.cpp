#include "app_icon.h"
#include "profile_location.h"
#include "string_table.h"
#include "user_profile_path.h"

#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(ShellResourcesTest, StringIdsAreUniqueAcrossTheLayers) {
    EXPECT_TRUE(DuplicateStringIds().empty());
}

TEST(ShellResourcesTest, ProfileLivesUnderTheConfigFolderByCompanyAndApplication) {
    const std::string path = DefaultProfilePath();
    const std::string config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    EXPECT_EQ(path, config + "/Norvane Ltd./VR-QXXPLK_SLK CONTROL.ini");
    // Test mode keeps the tests away from the user's own profile.
    EXPECT_NE(path.find("qttest"), std::string::npos);
}

// vrqctl finds the profile without Qt; outside test mode it must be the very
// file the application uses, whatever the environment says.
struct ConfigEnvironment {
    std::string name;
    std::optional<std::string> xdgConfigHome;
};

class SharedProfilePathTest : public ::testing::TestWithParam<ConfigEnvironment> {};

TEST_P(SharedProfilePathTest, CommandLineToolFindsTheApplicationsProfile) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> saved =
        oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const auto apply = [](const std::optional<std::string>& value) {
        if (value) {
            ::setenv("XDG_CONFIG_HOME", value->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    };
    apply(GetParam().xdgConfigHome);
    QStandardPaths::setTestModeEnabled(false);
    const std::string fromQt = DefaultProfilePath();
    QStandardPaths::setTestModeEnabled(true);
    const std::string fromCore = UserProfilePath();
    apply(saved);
    EXPECT_EQ(fromCore, fromQt);
}

INSTANTIATE_TEST_SUITE_P(Shell, SharedProfilePathTest,
                         ::testing::Values(ConfigEnvironment{"XdgConfigHomeSet",
                                                             "/tmp/vrq-config-home"},
                                           ConfigEnvironment{"XdgConfigHomeUnset", std::nullopt},
                                           ConfigEnvironment{"XdgConfigHomeEmpty", ""}),
                         [](const auto& info) { return info.param.name; });

TEST(ShellResourcesTest, IconLoads) {
    const QPixmap icon = AppIconPixmap(32);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_FALSE(AppIcon().isNull());
}

} // namespace
