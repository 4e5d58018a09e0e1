#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One write to a camera as the audit log keeps it.
struct AuditRecord {
    struct Parameter {
        int index = 0;
        std::string name;
        std::int32_t value = 0;
    };

    // Who and where: filled by the log from the program's context.
    std::string time; // UTC, "2026-12-13T12:07:38.123Z"
    std::string user;
    std::string host;
    std::string program;
    std::string version;

    // The camera, where known.
    std::string device;
    std::string model;
    std::string serial;

    // What was written. `action` is "parameter" (one parameter), "write-all",
    // "load" (a settings file: `file` and `fileSha256`) or "message" (a raw
    // message's `message` text).
    std::string action;
    std::string file;
    std::string fileSha256;
    // A load of a line's recipe: the product it belongs to and, where another
    // camera than the one commissioned at the position was applied, the
    // serial number the line file names there.
    std::string product;
    std::string commissionedSerial;
    std::vector<Parameter> parameters; // those the camera acknowledged, in order
    std::optional<Parameter> failed;   // the one whose write failed
    std::string message;

    // The result: error code 0 is done; else the code and its text.
    int errorCode = 0;
    std::string errorText;

    // The digest of the previous line of the log (kChainStart on the first).
    std::string previousSha256;
};

// The record as one line of JSON, without the newline.
std::string AuditJsonLine(const AuditRecord& record);

// The record as the systemd journal's fields ("VRQ_DEVICE", ...), with
// "MESSAGE" first: a sentence for a person.
std::vector<std::pair<std::string, std::string>> AuditJournalFields(const AuditRecord& record);

// The "previous_sha256" field of a JSON line; false when the line is no JSON
// object or has none.
bool PreviousDigestOf(const std::string& line, std::string& digest);
