// A Camera Link serial library that misbehaves within the letter of the
// interface, for the link's own tests.
//
// Built as two libraries:
//  - the time-out library: clSerialInit opens a reference; clSerialRead and
//    clSerialWrite return the time-out status at once, touching neither the
//    byte count nor the buffer. faultyReadCalls() counts the read calls.
//  - the null-reference library (FAULTY_NULL_REFERENCE): clSerialInit
//    reports success but leaves the serial reference null.
#include "cl_serial_api.h"

#include <atomic>

#define FAULTY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#ifndef FAULTY_NULL_REFERENCE
int g_port = 0;
#endif
std::atomic<int> g_readCalls{0};

} // namespace

FAULTY_EXPORT std::int32_t clSerialInit(std::uint32_t, void** serialRef) {
#ifdef FAULTY_NULL_REFERENCE
    *serialRef = nullptr;
#else
    *serialRef = &g_port;
#endif
    return kClErrNoErr;
}

FAULTY_EXPORT std::int32_t clSerialRead(void*, char*, std::uint32_t*, std::uint32_t) {
    ++g_readCalls;
    return kClErrTimeout;
}

FAULTY_EXPORT std::int32_t clSerialWrite(void*, char*, std::uint32_t*, std::uint32_t) {
    return kClErrTimeout;
}

FAULTY_EXPORT void clSerialClose(void*) {}

FAULTY_EXPORT int faultyReadCalls() {
    return g_readCalls.load();
}
