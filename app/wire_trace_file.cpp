/*
 * Opens the trace file for appending and attaches a TracingChannel that writes to it to theCamera;
 * the destructor undoes both.
 */
#include "wire_trace_file.h"

#include "camera_unit.h"
#include "tracing_channel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

WireTraceFile::WireTraceFile(const char* path) {
    if (path == nullptr || *path == '\0') {
        return;
    }
    m_fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_problem = std::string("cannot open the trace file ") + path + ": " + std::strerror(errno);
        return;
    }
    m_tracing = std::make_unique<TracingChannel>(m_fd);
    theCamera.TraceChannel(m_tracing.get());
}

// The channel is detached from theCamera before the descriptor closes, so no trace write goes to a
// closed descriptor.
WireTraceFile::~WireTraceFile() {
    if (m_tracing) {
        theCamera.TraceChannel(nullptr);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}
