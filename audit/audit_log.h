#pragma once

#include "audit_record.h"

#include <string>

// The record of every write a program makes to a camera. Recording is off
// until the program starts it; from then on every AuditedWrite goes where
// VRQ_AUDIT says (see audit_destination.h). Thread-safe: several camera
// units of one process share the log.
namespace AuditLog {

// Turns recording on, naming the program and its version in every record.
// The user and the host are looked up here, once.
void Start(const std::string& program, const std::string& version);
// Turns it off again.
void Stop();

} // namespace AuditLog

// One write to a camera under the audit log. Made before the write: the log
// is opened and locked then, so that a write that could not be recorded is
// never made, and it stays locked until this goes, so that no other
// program's record comes between the write and its own.
class AuditedWrite {
public:
    AuditedWrite();
    ~AuditedWrite();
    AuditedWrite(const AuditedWrite&) = delete;
    AuditedWrite& operator=(const AuditedWrite&) = delete;

    // Empty when the write may go ahead; else why not, and how to write
    // without a record. Nothing may be sent to the camera then.
    const std::string& Refusal() const { return m_refusal; }

    // Appends the record of the write, filling in the program's part, the
    // time and the chain. False, with the reason in `error`, when it could
    // not be kept. Nothing happens while recording is off.
    bool Record(AuditRecord record, std::string& error);

private:
    bool m_holds = false;
    std::string m_refusal;
};
