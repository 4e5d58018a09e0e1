#pragma once

#include <string>

// The per-user profile file of this application: under the user's
// configuration folder (QStandardPaths' generic config location, so Qt's test
// mode keeps tests away from the user's own), the company key (string 57346)
// and the application key (the application title, string 57344).
std::string DefaultProfilePath();
