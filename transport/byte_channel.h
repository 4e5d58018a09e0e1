#pragma once

#include "cancel_signal.h"

#include <cstdint>

inline constexpr int kPurgeTxClear = 0x0004;
inline constexpr int kPurgeRxClear = 0x0008;

// A byte stream to the camera. Every operation returns a count, 0, or the
// negative of an error code that it has recorded in the link's error state.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;

    // Bytes accepted (0 up to `count`) within `count` x `timeoutMs`, or negative.
    virtual int Write(const std::uint8_t* bytes, int count, int timeoutMs) = 0;

    // `count` when every byte arrived in time, else negative (-5 on a time-out).
    virtual int Read(std::uint8_t* buffer, int count, int timeoutMs) = 0;

    // Discards pending input (kPurgeRxClear) and/or output (kPurgeTxClear).
    virtual int Purge(int flags) = 0;

    // A channel that can end its waits early watches `cancel` (not owned;
    // nullptr: none) and fails a wait it ended with the time-out code.
    void WatchCancel(const CancelSignal* cancel) { m_cancel = cancel; }

protected:
    // The descriptor a wait adds to its poll(): -1, which poll() skips, when
    // nothing is watched.
    int CancelFd() const { return m_cancel ? m_cancel->Fd() : -1; }
    bool CancelRaised() const { return m_cancel && m_cancel->Raised(); }

private:
    const CancelSignal* m_cancel = nullptr;
};
