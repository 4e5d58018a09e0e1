// A Camera Link serial library whose clSerialRead hangs: it comes back only
// after HANGING_CLSER_MS milliseconds (default 1500), whatever time-out it
// was given, with nothing read. Writes take every byte at once.
#include "cl_serial_api.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#define HANGING_CLSER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int reference;
}

HANGING_CLSER_EXPORT std::int32_t clSerialInit(std::uint32_t, void** serialRef) {
    *serialRef = &reference;
    return kClErrNoErr;
}

HANGING_CLSER_EXPORT std::int32_t clSerialRead(void*, char*, std::uint32_t* count, std::uint32_t) {
    const char* hang = std::getenv("HANGING_CLSER_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(hang ? std::atoi(hang) : 1500));
    *count = 0;
    return kClErrTimeout;
}

HANGING_CLSER_EXPORT std::int32_t clSerialWrite(void*, char*, std::uint32_t*, std::uint32_t) {
    return kClErrNoErr;
}

HANGING_CLSER_EXPORT void clSerialClose(void*) {}
