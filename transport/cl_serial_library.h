#pragma once

#include "byte_channel.h"
#include "cl_serial_api.h"

#include <string>
#include <vector>

class MonotonicClock;

// A Camera Link serial library loaded at run time. The module stays loaded
// for the rest of the process once it has been opened.
class ClSerialLibrary final : public ByteChannel {
public:
    explicit ClSerialLibrary(MonotonicClock& clock);
    ~ClSerialLibrary() override;
    ClSerialLibrary(const ClSerialLibrary&) = delete;
    ClSerialLibrary& operator=(const ClSerialLibrary&) = delete;

    // Loads the library and opens serial index 0. Once a library is loaded,
    // the sign of what its initialisation said (negative an error, positive a
    // warning: the board messages), with no serial reference after an error;
    // error 4 when no candidate file loads or one lacks an entry point.
    ChannelResult Open(const std::string& path);

    // Closes the serial reference; the module stays loaded.
    void CloseReference();
    bool HasSerialReference() const { return m_serialRef != nullptr; }
    bool IsOpen() const override { return HasSerialReference(); }

    // Without a serial reference there is no port: transfers fail with error 3.
    ChannelResult Write(const std::uint8_t* bytes, int count, int timeoutMs) override;
    ChannelResult Read(std::uint8_t* buffer, int count, int timeoutMs) override;
    ChannelResult Purge(int flags) override;

    // The files tried for `path`, in order: the name itself and, for a ".dll"
    // name, lib<stem>.so and <stem>.so. A name with a folder is tried as it
    // stands; a bare name in every directory of CLSERIALPATH, then through the
    // loader's own search (the current directory is not searched).
    static std::vector<std::string> Candidates(const std::string& path);

private:
    MonotonicClock& m_clock;
    void* m_module = nullptr;
    ClSerialInitFn m_init = nullptr;
    ClSerialReadFn m_read = nullptr;
    ClSerialWriteFn m_write = nullptr;
    ClSerialCloseFn m_close = nullptr;
    ClFlushPortFn m_flush = nullptr;
    void* m_serialRef = nullptr;
};
