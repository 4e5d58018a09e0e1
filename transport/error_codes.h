#pragma once

#include <cstdint>

enum ErrorCode : int {
    ErrNone = 0,
    ErrSoftware = 1,
    ErrPortNumber = 2,
    ErrPortNotOpen = 3,
    ErrPortOpen = 4,
    ErrTimeout = 5,
    ErrByteCount = 6,
    ErrOverlapped = 7,
    ErrPurge = 8,
    ErrBreak = 9,
    ErrFraming = 10,
    ErrIo = 11,
    ErrMode = 12,
    ErrOverrun = 13,
    ErrRxOver = 14,
    ErrParity = 15,
    ErrTxFull = 16,
    ErrNotSelected = 17,
    ErrParallelTimeout = 18,
    ErrOutOfPaper = 19,
    ErrUnexpectedChar = 20,
    ErrReplySize = 21,
    ErrNoStx = 22,
    ErrNoEtx = 23,
    ErrBadChar = 24,
    ErrChecksum = 25,
    ErrMessageSize = 26,
    ErrReplyTooLong = 27,
};

inline constexpr int kLastErrorCode = ErrReplyTooLong;

// Line-error flags of a serial port, as the error word of the platform's
// serial driver reports them.
namespace LineError {
inline constexpr std::uint32_t kRxOver = 0x0001;
inline constexpr std::uint32_t kOverrun = 0x0002;
inline constexpr std::uint32_t kRxParity = 0x0004;
inline constexpr std::uint32_t kFrame = 0x0008;
inline constexpr std::uint32_t kBreak = 0x0010;
inline constexpr std::uint32_t kTxFull = 0x0100;
inline constexpr std::uint32_t kPto = 0x0200;
inline constexpr std::uint32_t kIoe = 0x0400;
inline constexpr std::uint32_t kDns = 0x0800;
inline constexpr std::uint32_t kOop = 0x1000;
inline constexpr std::uint32_t kMode = 0x8000;
} // namespace LineError

// The one error code that stands for a line-error flag word, by priority.
int LineErrorCode(std::uint32_t errors);
