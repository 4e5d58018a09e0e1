#pragma once

#include <string>

// The per-user profile file of the desktop application: the file vrqctl reads
// too (UserProfilePath), except in Qt's test mode, where it lies under Qt's
// test configuration folder so that tests never touch the user's own.
std::string DefaultProfilePath();
