#pragma once

#include <string>

// What a look along an audit log's chain found.
struct AuditChainCheck {
    bool readable = true; // false: the file could not be read (`problem` says why)
    bool intact = true;
    int lines = 0;
    // When broken: the line that was changed, or after which lines were
    // removed (1-based; 0 when the first line's own link is wrong, so that
    // lines before it were removed), and a sentence for a person.
    int brokenLine = 0;
    std::string problem;
};

// Checks that every line's "previous_sha256" is the digest of the line before
// it (without its newline), and the first line's kChainStart. A change to the
// last line, or its removal, leaves no trace here: nothing follows it.
AuditChainCheck CheckAuditChain(const std::string& path);
