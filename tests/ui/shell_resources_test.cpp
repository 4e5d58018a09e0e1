/*
 * Checks shell resources: that string ids are unique, where the default profile file lives under
 * Qt's test-mode config folder, and that the application icon loads at the size asked for.
 */
#include "app_icon.h"
#include "profile_location.h"
#include "string_table.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

TEST(ShellResourcesTest, StringIdsAreUniqueAcrossTheLayers) {
    EXPECT_TRUE(DuplicateStringIds().empty());
}

TEST(ShellResourcesTest, ProfileLivesUnderTheConfigFolderByCompanyAndApplication) {
    const std::string path = DefaultProfilePath();
    const std::string config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    // The company and application keys turn into a folder and a file name, and the slash in the
    // application key becomes '_'.
    EXPECT_EQ(path, config + "/Norvane Ltd./VR-QXXPLK_SLK CONTROL.ini");
    // Test mode keeps the tests away from the user's own profile.
    EXPECT_NE(path.find("qttest"), std::string::npos);
}

TEST(ShellResourcesTest, IconLoads) {
    const QPixmap icon = AppIconPixmap(32);
    ASSERT_FALSE(icon.isNull());
    // Asking for 32 pixels must give exactly 32 by 32.
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_FALSE(AppIcon().isNull());
}

} // namespace
