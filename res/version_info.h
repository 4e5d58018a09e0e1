#pragma once

#include <string>

// The release number of this build, for example "1.5.0".
const char* VersionNumber();

// The line a program prints for --version: its name, the release and, when it
// was built from a git checkout, the revision, e.g. "vrqctl 1.5.0 (git 94e31ce)".
std::string VersionText(const char* program);

// The same without the program's name: "1.5.0 (git 94e31ce)".
std::string ReleaseText();
