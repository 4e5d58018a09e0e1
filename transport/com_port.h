#pragma once

#include "byte_channel.h"

#include <cstdint>
#include <string>
#include <termios.h>

class CErrorState;

// A serial port device driven through termios. Waits are poll() calls against
// a CLOCK_MONOTONIC deadline. A device that hangs up fails the operation at
// once with error 11; the next operation reopens the same path with the same
// settings, so a replugged adapter (or a restarted simulator) is picked up. A
// pseudo-terminal named directly (/dev/pts/N) is not reopened: its number
// passes to other programs.
class ComPort final : public ByteChannel {
public:
    explicit ComPort(CErrorState& errors);
    ~ComPort() override;
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    // 0, or negative: -4 (with the system's reason as detail) when the device
    // cannot be opened, a line-error code when the settings are refused (the
    // port then stays open).
    int Open(const std::string& path, int baud, int dataBits, int stopBitsCode, int parityCode);
    void Close();
    bool IsOpen() const { return !m_path.empty(); }
    const std::string& DevicePath() const { return m_lastPath; }

    int Write(const std::uint8_t* bytes, int count, int timeoutMs) override;
    int Read(std::uint8_t* buffer, int count, int timeoutMs) override;
    int Purge(int flags) override;

private:
    struct LineCounters {
        bool valid = false;
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    };

    int OpenDevice(std::string& reason);
    int ApplySettings();
    int ReadyFor(int count);
    int ReopenIfHungUp();
    bool WaitUntilSent(std::int64_t deadline);
    bool DrainOutput();
    void SleepWhileOnTheLine(int count, std::int64_t deadlineMs);
    void WakeForBytes(int count);
    int HangUp();
    void ReleaseDevice();
    int RecordLineErrors(int fallbackCode);
    LineCounters ReadCounters() const;

    CErrorState& m_errors;
    int m_fd = -1;
    std::string m_path;     // non-empty while the port counts as open
    std::string m_lastPath; // the last path an open was attempted on
    int m_baud = 0, m_dataBits = 8, m_stopBitsCode = 0, m_parityCode = 0;
    LineCounters m_counters;
    termios m_applied{};         // the line settings as the driver took them
    int m_wakeCount = 1;         // VMIN as last set
    bool m_unsentOutput = false; // a write ran out of time with bytes still queued
};
