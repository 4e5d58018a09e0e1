#pragma once

#include <string>

// vrq-remote's command line, read before Qt starts, so that --help, --version
// and a wrong option are answered without a display. Qt's own options
// (-platform offscreen, -style NAME, ...) are taken as Qt takes them and left
// for QApplication; "--" ends the options.
struct RemoteCommandLine {
    bool help = false;
    bool version = false;
};

// Fills `line` from argv. Returns what is wrong (an unknown option, an option
// given twice, a missing value), or the empty text.
std::string ParseRemoteCommandLine(int argc, char** argv, RemoteCommandLine& line);
