/*
 * Walks an audit log line by line, starting from kChainStart, and compares each line's stored
 * previous digest with the SHA-256 of the line before it. It stops at the first line that is
 * unreadable as a record or whose link does not match.
 */
#include "audit_chain.h"

#include "audit_record.h"
#include "sha256.h"

#include <cerrno>
#include <cstring>
#include <fstream>

AuditChainCheck CheckAuditChain(const std::string& path) {
    AuditChainCheck check;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        check.readable = false;
        check.intact = false;
        check.problem = path + ": " + std::strerror(errno);
        return check;
    }
    std::string expected(kChainStart);
    std::string line;
    while (std::getline(in, line)) {
        ++check.lines;
        std::string stored;
        // A line with no readable link is blamed itself, since no earlier line's digest can be
        // checked against it.
        if (!PreviousDigestOf(line, stored)) {
            check.intact = false;
            check.brokenLine = check.lines;
            check.problem = "line " + std::to_string(check.lines) +
                            " is no audit record: it was changed, or written by something else";
            return check;
        }
        if (stored != expected) {
            check.intact = false;
            check.brokenLine = check.lines - 1;
            check.problem =
                check.lines == 1
                    ? "line 1 does not start the chain: lines before it were removed"
                    : "line " + std::to_string(check.lines - 1) +
                          " was changed, or the lines after it removed (line " +
                          std::to_string(check.lines) + " names another line before it)";
            return check;
        }
        // The digest is taken over the line as getline returns it, without the newline, which is
        // how the writer computes the link.
        expected = Sha256Hex(line);
    }
    if (in.bad()) {
        check.readable = false;
        check.intact = false;
        check.problem = path + ": cannot be read";
    }
    return check;
}
