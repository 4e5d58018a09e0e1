/*
 * Builds the per-user profile path from the environment: the configuration folder from
 * XDG_CONFIG_HOME or the home folder, then company and application keys loaded from string
 * resources and passed to ProfileFilePath().
 */
#include "user_profile_path.h"

#include "profile_store.h"
#include "string_ids.h"
#include "string_table.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string HomeFolder() {
    // An empty HOME is treated as unset.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        return user->pw_dir;
    }
    return "/";
}

} // namespace

std::string UserConfigFolder() {
    // A relative value is invalid by the rules and is ignored, as the desktop
    // libraries do.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        std::string folder = config;
        // Trailing slashes are dropped, but a lone "/" is kept.
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return folder;
    }
    std::string home = HomeFolder();
    if (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    // Example: a home of "/" gives "/.config" rather than "//.config", and "/home/u/" gives
    // "/home/u/.config".
    return (home == "/" ? "" : home) + "/.config";
}

std::string ProfilePathUnder(const std::string& configFolder) {
    return ProfileFilePath(configFolder, LoadString(StringId::kCompanyKey),
                           LoadString(StringId::kAppTitle));
}

std::string UserProfilePath() {
    return ProfilePathUnder(UserConfigFolder());
}
