/*
 * Helpers for audit tests. RecordingInto turns recording on for one scope by pointing VRQ_AUDIT at
 * a file and starting AuditLog, then stops it and sets the variable to off when destroyed. Lines
 * and WriteLines read and rewrite that file line by line, and RecordGainWrite makes one recorded
 * parameter write.
 */
#pragma once

#include "audit_log.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace audittest {

// Recording on, into `path`, for as long as this lives.
class RecordingInto {
public:
    explicit RecordingInto(const std::string& path) {
        ::setenv("VRQ_AUDIT", path.c_str(), 1);
        AuditLog::Start("audit-test", "1.0");
    }
    ~RecordingInto() {
        AuditLog::Stop();
        ::setenv("VRQ_AUDIT", "off", 1);
    }
    // Not copyable, since a copy's destructor would call Stop a second time.
    RecordingInto(const RecordingInto&) = delete;
    RecordingInto& operator=(const RecordingInto&) = delete;
};

inline std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    // getline drops each newline and WriteLines adds one after every line, so a file read and
    // written back always ends with a newline.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
}

// One write of GAIN with `value`, recorded.
inline bool RecordGainWrite(int value, std::string& error) {
    AuditedWrite write;
    // A non-empty Refusal becomes the error and Record is never called.
    if (!write.Refusal().empty()) {
        error = write.Refusal();
        return false;
    }
    AuditRecord record;
    record.device = "/dev/ttyUSB0";
    record.model = "VR-Q410PLK/SLK";
    record.action = "parameter";
    record.parameters.push_back({10, "GAIN", value});
    return write.Record(record, error);
}

} // namespace audittest
