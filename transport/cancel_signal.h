#pragma once

#include <atomic>

// Stop for an operation under way, raised from any thread. A channel's
// waits watch Fd() beside their own descriptor, so a wait ends as soon as
// the signal is raised; the link checks Raised() before every transfer, so
// nothing more is sent once it is. It stays raised until cleared.
class CancelSignal {
public:
    CancelSignal();
    ~CancelSignal();
    CancelSignal(const CancelSignal&) = delete;
    CancelSignal& operator=(const CancelSignal&) = delete;

    void Raise();
    void Clear();
    bool Raised() const { return m_raised.load(); }
    // Readable while raised; -1 when the system gave no descriptor (the
    // waits then end at their own deadlines, the link still stops).
    int Fd() const { return m_fd; }

private:
    int m_fd;
    std::atomic<bool> m_raised{false};
};
