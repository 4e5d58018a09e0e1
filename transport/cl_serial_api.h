#pragma once

#include <cstdint>

// The serial functions of the Camera Link standard, as a frame grabber's
// serial library exports them with C linkage.
extern "C" {
using ClSerialInitFn = std::int32_t (*)(std::uint32_t serialIndex, void** serialRef);
using ClSerialReadFn = std::int32_t (*)(void* serialRef, char* buffer, std::uint32_t* count,
                                        std::uint32_t timeoutMs);
using ClSerialWriteFn = std::int32_t (*)(void* serialRef, char* buffer, std::uint32_t* count,
                                         std::uint32_t timeoutMs);
using ClSerialCloseFn = void (*)(void* serialRef);
using ClFlushPortFn = std::int32_t (*)(void* serialRef);
}

inline constexpr std::int32_t kClErrNoErr = 0;
inline constexpr std::int32_t kClErrTimeout = -10004;
