#pragma once

#include "camera_unit.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One vrqctl command, checked in full before any camera is opened: a wrong
// argument or a damaged settings file must not cost a half-done exchange.
struct Command {
    enum class Verb { ReadAll, WriteAll, Identity, Get, Set, Save, Load, Show, Raw, Ports, Diff };

    Verb verb = Verb::ReadAll;
    int index = 0;                    // get, set
    int value = 0;                    // set
    std::string path;                 // save, load, show, diff
    std::vector<std::int32_t> values; // load, show, diff FILE: the file's 129 values as stored
    std::string fileSha256;           // load, show: of the file's bytes, for the audit log
    std::string text;                 // raw
    bool readReply = false;           // raw --read
    bool json = false;                // one JSON document instead of lines
    bool progress = false;            // a progress bar on standard error
    bool verify = true;               // load, write-all: read back what was written

    bool NeedsCamera() const { return verb != Verb::Show && verb != Verb::Ports; }
};

// Checks `words` (the command word and its arguments) against the parameter
// table of theCamera, which must be built for the chosen model, and reads the
// settings file that load and show name. `json` asks for the output as one
// JSON document, which not every command has. Returns kExitDone with
// `command` filled, else the exit status after the reason was printed.
int PrepareCommand(const std::vector<std::string>& words, bool json, Command& command);

// Carries out a prepared command on `camera`, printing its results to `out`;
// show and ports need no open camera, the others do. Failures are shown
// through the current notifier.
int RunCommand(const Command& command, CCameraUnit& camera = theCamera, std::FILE* out = stdout);
