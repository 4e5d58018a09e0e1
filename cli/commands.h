#pragma once

#include "camera_unit.h"
#include "command_outcome.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One value for set to write.
struct Setting {
    int index = 0;
    int value = 0;
};

// One vrqctl command, checked in full before any camera is opened: a wrong
// argument or a damaged settings file must not cost a half-done exchange.
struct Command {
    enum class Verb {
        ReadAll,
        WriteAll,
        Identity,
        Get,
        Set,
        Save,
        Load,
        Show,
        Raw,
        Ports,
        Batch,
        Diff
    };

    Verb verb = Verb::ReadAll;
    std::vector<int> indices;         // get, in the order given
    std::vector<Setting> settings;    // set, in the order given
    std::string path;                 // save, load, show, diff
    std::vector<std::int32_t> values; // load, show, diff FILE: the file's 129 values as stored
    std::string fileSha256;           // load, show: of the file's bytes, for the audit log
    std::string text;                 // raw
    bool readReply = false;           // raw --read
    bool json = false;                // the result as JSON instead of lines
    bool progress = false;            // a progress bar on standard error
    bool verify = true;               // load, write-all: read back what was written

    bool NeedsCamera() const { return verb != Verb::Show && verb != Verb::Ports; }
};

// Checks `words` (the command word and its arguments) against the parameter
// table of theCamera, which must be built for the chosen model, and reads the
// settings file that load and show name. `json` asks for the result as JSON.
// Returns kExitDone with `command` filled, else the exit status after the
// reason was shown and kept as the LastEarlyFailure.
int PrepareCommand(const std::vector<std::string>& words, bool json, Command& command);

// Carries out a prepared command on `camera`: the plain result is printed to
// `out`, the JSON one comes back in the outcome. show and ports need no open
// camera, the others do. Failures are shown through the current notifier.
CommandOutcome RunCommand(const Command& command, CCameraUnit& camera = theCamera,
                          std::FILE* out = stdout);
