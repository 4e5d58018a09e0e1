#pragma once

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
};
