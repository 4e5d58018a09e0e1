// libclsersim.so: a Camera Link serial library whose serial port 0 is a
// simulated camera running in the caller's process. Configured from the
// environment when the port is opened:
//   CLSERSIM_MODEL   camera model 0 to 6 (default 0)
//   CLSERSIM_FAULTS  comma-separated faults (see fault_parser.h)
//   CLSERSIM_INIT    ok (default), error (clSerialInit fails, no reference),
//                    warning (clSerialInit gives a reference and a positive status)
//   CLSERSIM_LOG     file that gets every accepted message text, one a line
//   CLSERSIM_SERIAL  the camera's serial number (default that of DefaultIdentity)
#include "camera_engine.h"
#include "camera_model.h"
#include "cl_serial_api.h"
#include "fault_parser.h"
#include "message_log.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

// C linkage and default visibility keep these functions under their plain names and visible in the
// shared library's symbol table.
#define CLSERSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Status codes of the Camera Link serial interface.
constexpr std::int32_t kErrPortUnavailable = -10003;
// Negative values are errors. The positive kInitWarning goes back with a valid reference when
// CLSERSIM_INIT=warning.
constexpr std::int32_t kErrInvalidIndex = -10005;
constexpr std::int32_t kErrInvalidReference = -10006;
constexpr std::int32_t kInitWarning = 1;

using Clock = std::chrono::steady_clock;

// Uses the steady clock in microseconds, the same clock TimePointOf converts back from. This keeps
// the engine's event times and the read waits on one time base.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

enum class InitMode { Ok, Error, Warning };

// Read afresh at every clSerialInit, so environment changes made between opens take effect on the
// next open.
struct Config {
    int model = 0;
    FaultSet faults;
    InitMode init = InitMode::Ok;
    std::string log;
    std::string serial;
};

// An unset variable and an empty one both give empty text, which every setting treats as its
// default.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

Result<Config> ReadConfig() {
    Config config;
    const std::string model = Environment("CLSERSIM_MODEL");
    if (!model.empty()) {
        // Only a single digit is accepted, so "07", "10" and " 3" are all refused. "3" gives model
        // 3.
        if (model.size() != 1 || model[0] < '0' || model[0] >= '0' + kModelCount) {
            return Failure("CLSERSIM_MODEL must be 0 to " + std::to_string(kModelCount - 1) +
                           ", not '" + model + "'");
        }
        config.model = model[0] - '0';
    }
    // An empty or unset CLSERSIM_FAULTS gives the default FaultSet, because ApplyFaultList skips
    // empty items.
    Result<FaultSet> faults = ApplyFaultList(Environment("CLSERSIM_FAULTS"), config.faults);
    if (!faults) {
        return Failure("CLSERSIM_FAULTS: " + faults.error());
    }
    config.faults = *std::move(faults);
    const std::string init = Environment("CLSERSIM_INIT");
    if (init == "error") {
        config.init = InitMode::Error;
    } else if (init == "warning") {
        config.init = InitMode::Warning;
    } else if (!init.empty() && init != "ok") {
        return Failure("CLSERSIM_INIT must be ok, error or warning, not '" + init + "'");
    }
    config.log = Environment("CLSERSIM_LOG");
    config.serial = Environment("CLSERSIM_SERIAL");
    if (!config.serial.empty()) {
        if (const std::string problem = SerialNumberProblem(config.serial); !problem.empty()) {
            return Failure("CLSERSIM_SERIAL: " + problem);
        }
    }
    return config;
}

// `mutex` guards engine and closed. `changed` wakes a waiting clSerialRead when bytes are written
// or the port closes.
struct SimPort {
    explicit SimPort(CameraEngine camera) : engine(std::move(camera)) {}

    std::mutex mutex;
    std::condition_variable changed;
    CameraEngine engine;
    MessageLog log;
    bool closed = false;
};

// Open ports by reference, so that a stale or made-up reference is refused
// rather than followed.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Keyed by each port's own address, which is also the reference handed to the caller.
std::map<void*, std::shared_ptr<SimPort>>& Registry() {
    static std::map<void*, std::shared_ptr<SimPort>> ports;
    return ports;
}

// Returns a copy of the shared pointer, so a port closed by another thread during a call stays
// alive until that call returns.
std::shared_ptr<SimPort> FindPort(void* serialRef) {
    std::lock_guard lock(RegistryMutex());
    const auto found = Registry().find(serialRef);
    return found == Registry().end() ? nullptr : found->second;
}

} // namespace

CLSERSIM_EXPORT std::int32_t clSerialInit(std::uint32_t serialIndex, void** serialRef) {
    // The reference is cleared before any other check, so every failure after this point leaves
    // the caller with a null reference.
    if (!serialRef) {
        return kErrInvalidReference;
    }
    *serialRef = nullptr;
    // Only port index 0 exists here.
    if (serialIndex != 0) {
        return kErrInvalidIndex;
    }
    const Result<Config> read = ReadConfig();
    if (!read) {
        std::fprintf(stderr, "clsersim: %s\n", read.error().c_str());
        return kErrPortUnavailable;
    }
    const Config& config = *read;
    // With CLSERSIM_INIT=error, the open fails here after the configuration checks have passed,
    // and the reference stays null.
    if (config.init == InitMode::Error) {
        return kErrPortUnavailable;
    }
    // ReadConfig took only models that exist.
    auto port = std::make_shared<SimPort>(*CameraEngine::ForModel(config.model));
    port->engine.SetFaults(config.faults);
    if (!config.serial.empty()) {
        CameraIdentity identity = port->engine.Identity();
        identity.serial = config.serial;
        port->engine.SetIdentity(identity);
    }
    if (!config.log.empty()) {
        if (const Result<void> opened = port->log.Open(config.log); !opened) {
            std::fprintf(stderr, "clsersim: %s\n", opened.error().c_str());
            return kErrPortUnavailable;
        }
        // The observer lives inside the engine, which lives inside this port, so a raw pointer
        // cannot outlive the port it points to.
        SimPort* raw = port.get();
        port->engine.SetMessageObserver([raw](const std::string& text) { raw->log.Append(text); });
    }
    {
        std::lock_guard lock(RegistryMutex());
        // Registered only after every step has succeeded, so a failed open leaves nothing in the
        // registry.
        Registry()[port.get()] = port;
    }
    *serialRef = port.get();
    return config.init == InitMode::Warning ? kInitWarning : kClErrNoErr;
}

CLSERSIM_EXPORT std::int32_t clSerialWrite(void* serialRef, char* buffer, std::uint32_t* count,
                                           std::uint32_t) {
    const std::shared_ptr<SimPort> port = FindPort(serialRef);
    // A null buffer is allowed only with a count of zero.
    if (!port || !count || (!buffer && *count > 0)) {
        return kErrInvalidReference;
    }
    std::lock_guard lock(port->mutex);
    // Bytes are passed to the engine with their arrival time. The notify lets a waiting reader
    // work out its next wake-up again.
    port->engine.Receive(reinterpret_cast<const std::uint8_t*>(buffer), *count, NowUs());
    port->changed.notify_all();
    return kClErrNoErr;
}

#ifndef CLSERSIM_NO_READ
namespace {

Clock::time_point TimePointOf(std::int64_t us) {
    return Clock::time_point(std::chrono::microseconds(us));
}

} // namespace

// Waits for all the bytes asked for, or until the time-out has passed; the
// wait sleeps until the camera's next byte is due or something is written.
CLSERSIM_EXPORT std::int32_t clSerialRead(void* serialRef, char* buffer, std::uint32_t* count,
                                          std::uint32_t timeoutMs) {
    const std::shared_ptr<SimPort> port = FindPort(serialRef);
    if (!port || !count || (!buffer && *count > 0)) {
        return kErrInvalidReference;
    }
    // The deadline is fixed once, so wake-ups caused by writes do not stretch the time-out. For
    // example, timeoutMs 500 gives a deadline of now plus 500000 us.
    const std::uint32_t wanted = *count;
    const std::int64_t deadline = NowUs() + static_cast<std::int64_t>(timeoutMs) * 1000;
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
    std::uint32_t got = 0;
    std::unique_lock lock(port->mutex);
    for (;;) {
        const std::int64_t now = NowUs();
        // Asks for at most the bytes still missing and places them after those already taken. A
        // zero time-out still collects whatever is ready at that moment.
        got += static_cast<std::uint32_t>(port->engine.TakeOutput(bytes + got, wanted - got, now));
        // A port closed while waiting ends the read with whatever was gathered. That gives a
        // timeout status if the read came up short.
        if (got == wanted || port->closed || now >= deadline) {
            break;
        }
        const std::optional<std::int64_t> next = port->engine.NextEventUs();
        // Sleeps until the engine's next event or the deadline, whichever comes first. A write or
        // a close notifies sooner, and each wake-up simply loops and tries again.
        port->changed.wait_until(lock, TimePointOf(next ? std::min(*next, deadline) : deadline));
    }
    *count = got;
    // A short read still reports how many bytes it delivered, through *count.
    return got == wanted ? kClErrNoErr : kClErrTimeout;
}
// Fails the build if the exported signature drifts from the interface's function type.
static_assert(std::is_same_v<decltype(&clSerialRead), ClSerialReadFn>);
#endif

// Drops what the camera has sent and nobody has read yet.
CLSERSIM_EXPORT std::int32_t clFlushPort(void* serialRef) {
    const std::shared_ptr<SimPort> port = FindPort(serialRef);
    if (!port) {
        return kErrInvalidReference;
    }
    std::lock_guard lock(port->mutex);
    port->engine.DiscardOutput(NowUs());
    return kClErrNoErr;
}

CLSERSIM_EXPORT void clSerialClose(void* serialRef) {
    // The port is taken out of the registry first, so any later call with this reference is
    // refused at once. It is then marked closed under its own mutex to release waiting readers.
    std::shared_ptr<SimPort> port;
    {
        std::lock_guard lock(RegistryMutex());
        const auto found = Registry().find(serialRef);
        if (found == Registry().end()) {
            // An unknown reference, or one already closed, is ignored.
            return;
        }
        port = found->second;
        Registry().erase(found);
    }
    std::lock_guard lock(port->mutex);
    port->closed = true;
    port->changed.notify_all();
}

// Compile-time checks that each export matches the serial interface's function type.
static_assert(std::is_same_v<decltype(&clSerialInit), ClSerialInitFn>);
static_assert(std::is_same_v<decltype(&clSerialWrite), ClSerialWriteFn>);
static_assert(std::is_same_v<decltype(&clSerialClose), ClSerialCloseFn>);
static_assert(std::is_same_v<decltype(&clFlushPort), ClFlushPortFn>);
