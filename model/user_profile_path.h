#pragma once

#include <string>

// The user's configuration folder as the desktop's base-directory rules give
// it: $XDG_CONFIG_HOME when it is an absolute path, else "$HOME/.config"
// (the password database's home folder when HOME is unset).
std::string UserConfigFolder();

// The per-user profile file of this application, the same one the desktop
// application uses: "<UserConfigFolder()>/<company key>/<application key>.ini".
std::string UserProfilePath();
