#pragma once

#include <memory>
#include <string>

class TracingChannel;

// The application's wire trace: with VRQ_TRACE=FILE in the environment,
// every byte sent to and received from the camera is appended to FILE in the
// lines vrqctl --trace writes, whichever channel the user chooses, from the
// first read of start-up until this object ends.
class WireTraceFile {
public:
    // `path` is the variable's value; nullptr or empty asks for no trace.
    explicit WireTraceFile(const char* path);
    ~WireTraceFile();
    WireTraceFile(const WireTraceFile&) = delete;
    WireTraceFile& operator=(const WireTraceFile&) = delete;

    // Why the file could not be opened; empty when it is being written or no
    // trace was asked for.
    const std::string& Problem() const { return m_problem; }

    // The trace file's descriptor; -1 when none is written.
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    std::unique_ptr<TracingChannel> m_tracing;
    std::string m_problem;
};
