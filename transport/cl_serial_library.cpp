#include "cl_serial_library.h"

#include "ascii_text.h"
#include "diagnostic_log.h"
#include "error_codes.h"
#include "monotonic_clock.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <poll.h>

namespace {

bool EndsWithDll(const std::string& name) {
    return name.size() >= 4 && AsciiLower(name.substr(name.size() - 4)) == ".dll";
}

std::vector<std::string> SearchDirectories() {
    std::vector<std::string> directories;
    const char* list = std::getenv("CLSERIALPATH");
    if (!list) {
        return directories;
    }
    std::string all(list);
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = all.find(':', start);
        const std::string directory =
            all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!directory.empty()) {
            directories.push_back(directory);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return directories;
}

// Serial references still open when the process ends are closed by an exit
// handler registered after the library was loaded, so it runs while the
// library's own statics still exist; the destructors of global link objects
// come too late for that.
std::vector<ClSerialLibrary*>& OpenLibraries() {
    // Never destroyed: global link objects still use it in their destructors.
    static auto* open = new std::vector<ClSerialLibrary*>;
    return *open;
}

// Camera units may come and go on several threads at once.
std::mutex& OpenLibrariesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

void CloseOpenLibrariesAtExit() {
    const std::lock_guard lock(OpenLibrariesMutex());
    for (ClSerialLibrary* library : OpenLibraries()) {
        library->CloseReference();
    }
}

void RegisterExitHandlerOnce() {
    static const bool registered = std::atexit(CloseOpenLibrariesAtExit) == 0;
    (void)registered;
}

// The bytes a read or write call really moved. The count goes in holding the
// request, as the interface wants, and the library lowers it to what it
// moved; one that fails and leaves the count alone has moved nothing, and a
// count above the request is not believed beyond it.
std::uint32_t DeliveredCount(std::int32_t status, std::uint32_t count, std::uint32_t wanted) {
    if (status != kClErrNoErr && count == wanted) {
        return 0;
    }
    return count < wanted ? count : wanted;
}

} // namespace

ClSerialLibrary::ClSerialLibrary(MonotonicClock& clock) : m_clock(clock) {}

ClSerialLibrary::~ClSerialLibrary() {
    CloseReference();
    const std::lock_guard lock(OpenLibrariesMutex());
    std::erase(OpenLibraries(), this);
}

std::vector<std::string> ClSerialLibrary::Candidates(const std::string& path) {
    std::vector<std::string> names{path};
    if (EndsWithDll(path)) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string stem = file.substr(0, file.size() - 4);
        names.push_back(folder + "lib" + stem + ".so");
        names.push_back(folder + stem + ".so");
    }
    std::vector<std::string> candidates;
    for (const std::string& name : names) {
        if (name.find('/') != std::string::npos) {
            candidates.push_back(name);
        }
    }
    for (const std::string& directory : SearchDirectories()) {
        for (const std::string& name : names) {
            if (name.find('/') == std::string::npos) {
                candidates.push_back(directory + "/" + name);
            }
        }
    }
    for (const std::string& name : names) {
        if (name.find('/') == std::string::npos) {
            candidates.push_back(name);
        }
    }
    return candidates;
}

ChannelResult ClSerialLibrary::Open(const std::string& path) {
    CloseReference();
    std::string reasons;
    void* module = nullptr;
    if (!path.empty()) {
        for (const std::string& candidate : Candidates(path)) {
            module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module) {
                break;
            }
            if (const char* why = ::dlerror()) {
                reasons += std::string(reasons.empty() ? "" : "\n") + why;
            }
        }
    }
    if (!module) {
        DebugLine(DebugCategory::Transport, "Camera Link library " + path + " not loaded");
        return ChannelFailure(ErrPortOpen,
                              path.empty() ? "No Camera Link serial library was named." : reasons);
    }
    auto init = reinterpret_cast<ClSerialInitFn>(::dlsym(module, "clSerialInit"));
    auto read = reinterpret_cast<ClSerialReadFn>(::dlsym(module, "clSerialRead"));
    auto write = reinterpret_cast<ClSerialWriteFn>(::dlsym(module, "clSerialWrite"));
    auto close = reinterpret_cast<ClSerialCloseFn>(::dlsym(module, "clSerialClose"));
    if (!init || !read || !write || !close) {
        std::string missing;
        const std::pair<const char*, bool> entries[] = {{"clSerialInit", init != nullptr},
                                                        {"clSerialRead", read != nullptr},
                                                        {"clSerialWrite", write != nullptr},
                                                        {"clSerialClose", close != nullptr}};
        for (const auto& [name, found] : entries) {
            if (!found) {
                missing += std::string(missing.empty() ? "" : ", ") + name;
            }
        }
        ::dlclose(module);
        return ChannelFailure(
            ErrPortOpen, path + " is not a Camera Link serial library: it lacks " + missing + ".");
    }
    m_module = module;
    m_init = init;
    m_read = read;
    m_write = write;
    m_close = close;
    m_flush = reinterpret_cast<ClFlushPortFn>(::dlsym(module, "clFlushPort"));

    void* serialRef = nullptr;
    const std::int32_t status = m_init(0, &serialRef);
    DebugLine(DebugCategory::Transport, "Camera Link library " + path +
                                            " opened, serial index 0: status " +
                                            std::to_string(status));
    // Without a reference there is no port to talk to, whatever the status says.
    if (status < 0 || !serialRef) {
        return -1;
    }
    m_serialRef = serialRef;
    {
        const std::lock_guard lock(OpenLibrariesMutex());
        if (std::find(OpenLibraries().begin(), OpenLibraries().end(), this) ==
            OpenLibraries().end()) {
            OpenLibraries().push_back(this);
        }
    }
    RegisterExitHandlerOnce();
    return status > 0 ? 1 : 0;
}

void ClSerialLibrary::CloseReference() {
    if (m_serialRef) {
        m_close(m_serialRef);
        m_serialRef = nullptr;
    }
}

ChannelResult ClSerialLibrary::Write(const std::uint8_t* bytes, int count, int timeoutMs) {
    if (count <= 0) {
        return ChannelFailure(ErrByteCount);
    }
    if (!m_serialRef) {
        return ChannelFailure(ErrPortNotOpen);
    }
    const auto wanted = static_cast<std::uint32_t>(count);
    std::uint32_t written = wanted;
    const std::int32_t status =
        m_write(m_serialRef, const_cast<char*>(reinterpret_cast<const char*>(bytes)), &written,
                static_cast<std::uint32_t>(timeoutMs));
    written = DeliveredCount(status, written, wanted);
    if (written < wanted) {
        // A short write must not pass for success further up.
        return WriteFailure(ErrTimeout, static_cast<int>(written));
    }
    return count;
}

// Some vendors' libraries return early whatever their time-out says, so the
// read keeps its own deadline and asks again for the rest until it passes. A
// call that came back early with nothing is asked again after a short pause
// (the library offers nothing to wait on); bytes missing at the deadline are
// a time-out, as on the COM port.
ChannelResult ClSerialLibrary::Read(std::uint8_t* buffer, int count, int timeoutMs) {
    if (count <= 0) {
        return ChannelFailure(ErrByteCount);
    }
    if (!m_serialRef) {
        return ChannelFailure(ErrPortNotOpen);
    }
    const std::int64_t deadline = m_clock.NowMs() + timeoutMs;
    int received = 0;
    std::int64_t remaining = timeoutMs;
    for (;;) {
        const auto wanted = static_cast<std::uint32_t>(count - received);
        std::uint32_t got = wanted;
        const std::int32_t status =
            m_read(m_serialRef, reinterpret_cast<char*>(buffer + received), &got,
                   static_cast<std::uint32_t>(remaining > 0 ? remaining : 0));
        got = DeliveredCount(status, got, wanted);
        received += static_cast<int>(got);
        if (received == count) {
            return count;
        }
        remaining = deadline - m_clock.NowMs();
        if (remaining <= 0 || CancelRaised()) {
            return ChannelFailure(ErrTimeout);
        }
        if (got == 0) {
            constexpr std::int64_t kRetryPauseMs = 2;
            pollfd cancel{CancelFd(), POLLIN, 0};
            ::poll(&cancel, 1, static_cast<int>(std::min(remaining, kRetryPauseMs)));
            remaining = deadline - m_clock.NowMs();
        }
    }
}

ChannelResult ClSerialLibrary::Purge(int) {
    if (!m_serialRef) {
        return ChannelFailure(ErrPortNotOpen);
    }
    if (m_flush) {
        m_flush(m_serialRef);
    }
    return 0;
}
