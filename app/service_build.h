#pragma once

#include <string>

// The service build is the same program started under the name "service
// bench unlocked" (a copy or a symbolic link): it offers the service commands
// in its menu.

// The name of the executable at `path` without its folder and its extension
// ("/opt/vrq/Service Bench Unlocked.exe" gives "Service Bench Unlocked").
std::string ExecutableBaseName(const std::string& path);

// Whether `executablePath` (as the program was started, argv[0]) names the
// service build, in any mix of upper and lower case.
bool IsServiceBuildName(const std::string& executablePath);
