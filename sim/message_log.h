#pragma once

#include "result.h"

#include <string>

// A file that gets one line per accepted message text, appended and on disk
// as soon as it is written, so that another process can follow it.
class MessageLog {
public:
    MessageLog() = default;
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Opens (creating) `path` for appending, or says why it cannot.
    Result<void> Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }

    // Writes `text` and a line end in one write, so lines of several writers
    // never mix.
    void Append(const std::string& text);

private:
    int m_fd = -1;
};
