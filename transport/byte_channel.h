#pragma once

#include "cancel_signal.h"
#include "channel_error.h"

#include <cstdint>
#include <string>

inline constexpr int kPurgeTxClear = 0x0004;
inline constexpr int kPurgeRxClear = 0x0008;

// A byte stream to the camera. Every operation returns its count (0 for a
// purge) or the error that ended it, with the system's reason; a channel
// records nothing anywhere else.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;

    // `count` once every byte was accepted within `count` x `timeoutMs`; a
    // write that ran out of time or lost the line says how many went.
    virtual ChannelResult Write(const std::uint8_t* bytes, int count, int timeoutMs) = 0;

    // `count` when every byte arrived in time, else the error (5 on a time-out).
    virtual ChannelResult Read(std::uint8_t* buffer, int count, int timeoutMs) = 0;

    // Discards pending input (kPurgeRxClear) and/or output (kPurgeTxClear).
    virtual ChannelResult Purge(int flags) = 0;

    // Whether the channel has a line to transfer on.
    virtual bool IsOpen() const { return true; }

    // Where the line leads, for a person (a device path or URL); empty when
    // the channel does not say.
    virtual std::string Place() const { return {}; }

    // How often the channel has found its line again after losing it (a
    // device reopened, a connection made again).
    int Reconnects() const { return m_reconnects; }

    // A channel that can end its waits early watches `cancel` (not owned;
    // nullptr: none) and fails a wait it ended with the time-out code.
    void WatchCancel(const CancelSignal* cancel) { m_cancel = cancel; }

protected:
    // The descriptor a wait adds to its poll(): -1, which poll() skips, when
    // nothing is watched.
    int CancelFd() const { return m_cancel ? m_cancel->Fd() : -1; }
    bool CancelRaised() const { return m_cancel && m_cancel->Raised(); }
    void CountReconnect() { ++m_reconnects; }

private:
    const CancelSignal* m_cancel = nullptr;
    int m_reconnects = 0;
};
