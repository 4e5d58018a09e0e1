/*
 * Resolves where audit records go from VRQ_AUDIT, falling back to a default file under the XDG
 * state folder or under the home folder.
 */
#include "audit_destination.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace {

std::string HomeFolder() {
    // A relative HOME is passed over for the password entry; "/" is the last resort, which makes
    // the default base "//.local/state".
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/";
}

} // namespace

std::string DefaultAuditPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string base =
        state && state[0] == '/' ? std::string(state) : HomeFolder() + "/.local/state";
    return base + "/vrq-remote/audit.jsonl";
}

AuditDestination AuditDestinationFromEnvironment() {
    const char* setting = std::getenv("VRQ_AUDIT");
    const std::string_view value = setting ? setting : "";
    if (value == "off") {
        return {AuditDestination::Kind::Off, {}, false};
    }
    if (value == "journal") {
        return {AuditDestination::Kind::Journal, {}, false};
    }
    // Only an unset or empty value marks the path as default, so only then does OpenFile create
    // its folders.
    if (value.empty()) {
        return {AuditDestination::Kind::File, DefaultAuditPath(), true};
    }
    return {AuditDestination::Kind::File, std::string(value), false};
}
