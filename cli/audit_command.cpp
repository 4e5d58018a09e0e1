/*
 * Runs the audit verify action: checks the command words, takes the log from the command line or
 * else from the VRQ_AUDIT destination, hands it to CheckAuditChain and reports the result as one
 * JSON object or one line of text. The exit status follows the check: done when intact, differs
 * when broken, failed when the file cannot be read.
 */
#include "audit_command.h"

#include "audit_chain.h"
#include "audit_destination.h"
#include "json_output.h"
#include "options.h"

#include <cstdio>

namespace {

constexpr const char* kSynopsis = "audit verify [FILE]";

// broken_line and problem are written only for a broken chain, so an intact log gives file, lines
// and intact alone.
void PrintJson(const std::string& path, const AuditChainCheck& check) {
    Json result;
    result["file"] = path;
    result["lines"] = check.lines;
    result["intact"] = check.intact;
    if (!check.intact) {
        result["broken_line"] = check.brokenLine;
        result["problem"] = check.problem;
    }
    std::printf("%s\n", JsonText(result).c_str());
}

} // namespace

int RunAuditCommand(const std::vector<std::string>& words, bool json) {
    if (words.size() < 2 || words[1] != "verify") {
        return UsageError(words.size() < 2 ? "audit: say what to do: audit verify"
                                           : "audit: unknown action '" + words[1] + "'",
                          kSynopsis);
    }
    // words[0] is audit and words[1] is verify, so words[3] is the first word too many.
    if (words.size() > 3) {
        return UsageError("audit: unexpected argument '" + words[3] + "'", kSynopsis);
    }
    std::string path;
    if (words.size() == 3) {
        path = words[2];
    } else {
        const AuditDestination destination = AuditDestinationFromEnvironment();
        if (destination.kind != AuditDestination::Kind::File) {
            return UsageError("audit: VRQ_AUDIT names no file; name the log to check", kSynopsis);
        }
        path = destination.path;
    }
    const AuditChainCheck check = CheckAuditChain(path);
    // An unreadable log prints its problem on stderr and no JSON, even with json set.
    if (!check.readable) {
        std::fprintf(stderr, "vrqctl: %s\n", check.problem.c_str());
        return kExitFailed;
    }
    if (json) {
        PrintJson(path, check);
    } else if (check.intact) {
        std::printf("%s: intact, %d lines\n", path.c_str(), check.lines);
    } else {
        std::printf("%s: broken: %s\n", path.c_str(), check.problem.c_str());
    }
    return check.intact ? kExitDone : kExitDiffers;
}
