#pragma once

#include <string>

// The user's configuration folder as the desktop's base-directory rules give
// it: $XDG_CONFIG_HOME when it is an absolute path, else "$HOME/.config"
// (the password database's home folder when HOME is unset).
std::string UserConfigFolder();

// This application's profile file under the configuration folder
// `configFolder`: "<configFolder>/<company key>/<application key>.ini".
std::string ProfilePathUnder(const std::string& configFolder);

// The per-user profile file, the one file the desktop application and vrqctl
// both use: ProfilePathUnder(UserConfigFolder()).
std::string UserProfilePath();
