#pragma once

#include "serial_line.h"

#include <cstdint>
#include <string>
#include <termios.h>

// A serial port device driven through termios. Waits are poll() calls against
// a CLOCK_MONOTONIC deadline. A device that hangs up fails the operation at
// once with error 11; the next operation reopens the same path with the same
// settings, so a replugged adapter (or a restarted simulator) is picked up. A
// pseudo-terminal named directly (/dev/pts/N) is not reopened: its number
// passes to other programs.
class ComPort final : public SerialLine {
public:
    // The serial device at `path`, not yet open.
    explicit ComPort(std::string path);
    ~ComPort() override;
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    // 0, or error 4 (with the system's reason) when the device cannot be
    // opened, a line-error code when the settings are refused (the port then
    // stays open).
    ChannelResult Open(const LineSettings& settings) override;
    void Close() override;
    bool OpenWaitsLikeATransfer() const override { return false; }
    bool IsOpen() const override { return !m_path.empty(); }
    std::string Place() const override { return m_lastPath; }

    ChannelResult Write(const std::uint8_t* bytes, int count, int timeoutMs) override;
    ChannelResult Read(std::uint8_t* buffer, int count, int timeoutMs) override;
    ChannelResult Purge(int flags) override;

private:
    struct LineCounters {
        bool valid = false;
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    };

    int OpenDevice(std::string& reason);
    ChannelResult ApplySettings();
    ChannelResult ReadyFor(int count);
    ChannelResult ReopenIfHungUp();
    bool WaitUntilSent(std::int64_t deadline);
    bool DrainOutput();
    void SleepWhileOnTheLine(int count, std::int64_t deadlineMs);
    void WakeForBytes(int count);
    Failure<ChannelError> HangUp();
    void ReleaseDevice();
    int LineErrorsOr(int fallbackCode);
    LineCounters ReadCounters() const;

    int m_fd = -1;
    std::string m_path;     // non-empty while the port counts as open
    std::string m_lastPath; // the last path an open was attempted on
    LineSettings m_settings;
    LineCounters m_counters;
    termios m_applied{};         // the line settings as the driver took them
    int m_wakeCount = 1;         // VMIN as last set
    bool m_unsentOutput = false; // a write ran out of time with bytes still queued
};
