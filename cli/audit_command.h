#pragma once

#include <string>
#include <vector>

// vrqctl audit verify [FILE]: checks the chain of an audit log (the one
// VRQ_AUDIT names, by default). kExitDone when intact, kExitDiffers naming
// the line that was changed or removed, kExitFailed when the file cannot be
// read, kExitBadCommand for a wrong command line.
int RunAuditCommand(const std::vector<std::string>& words, bool json);
