#include "profile_location.h"

#include "user_profile_path.h"

#include <QStandardPaths>

std::string DefaultProfilePath() {
    // Qt's own notion of the folder differs from the base-directory rules (a
    // relative XDG_CONFIG_HOME, an unset HOME), so it is asked only in test
    // mode, where it keeps the widget tests away from the user's profile.
    if (QStandardPaths::isTestModeEnabled()) {
        return ProfilePathUnder(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
    }
    return UserProfilePath();
}
