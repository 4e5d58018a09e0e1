#pragma once

#include <cstdint>

// Milliseconds that only move forward; tests substitute a virtual clock.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::int64_t NowMs() const = 0;
};

// CLOCK_MONOTONIC.
MonotonicClock& SystemClock();
