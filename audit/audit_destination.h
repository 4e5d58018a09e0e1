#pragma once

#include <string>

// Where the records of writes go, as the environment says:
//   VRQ_AUDIT unset or empty  the default file (DefaultAuditPath)
//   VRQ_AUDIT=off             nowhere
//   VRQ_AUDIT=journal         the systemd journal
//   VRQ_AUDIT=FILE            that file
struct AuditDestination {
    enum class Kind { Off, File, Journal };

    Kind kind = Kind::File;
    std::string path; // Kind::File
    // Whether the path is the default one, whose folder is made when missing.
    bool isDefault = false;
};

AuditDestination AuditDestinationFromEnvironment();

// $XDG_STATE_HOME/vrq-remote/audit.jsonl, or ~/.local/state/vrq-remote/audit.jsonl
// when XDG_STATE_HOME is unset or not an absolute path.
std::string DefaultAuditPath();
