/*
 * Gives the process one shared MonotonicClock whose NowMs reads std::chrono::steady_clock, cut to
 * whole milliseconds since that clock's epoch.
 */
#include "monotonic_clock.h"

#include <chrono>

namespace {

class SteadyClock final : public MonotonicClock {
public:
    std::int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace

MonotonicClock& SystemClock() {
    static SteadyClock clock;
    return clock;
}
