#pragma once

#include "device_url.h"
#include "serial_line.h"

#include <cstdint>
#include <string>

// A serial line behind a device server on the network, one TCP connection to
// it. The waits are poll() calls against a CLOCK_MONOTONIC deadline, as on a
// local port, with the same codes: a connection that cannot be made is error
// 4 (with the reason), one that breaks is error 11 at once, silence is error
// 5. After a break the next operation connects again, so a restarted server
// is picked up the way a replugged adapter is.
//
// The kinds of line differ only in what travels on the connection besides the
// camera's bytes; they say so through the hooks below.
class NetworkChannel : public SerialLine {
public:
    static constexpr int kConnectTimeoutMs = 3000;

    ~NetworkChannel() override;
    NetworkChannel(const NetworkChannel&) = delete;
    NetworkChannel& operator=(const NetworkChannel&) = delete;

    // Connects and brings the line to the baud rate, 8 data bits, no parity,
    // one stop bit, no flow control as far as the kind of line can (the
    // frame of `settings` is not asked for). 0, or error 4 with the reason.
    ChannelResult Open(const LineSettings& settings) override;
    void Close() override;
    bool OpenWaitsLikeATransfer() const override { return true; }
    bool IsOpen() const override { return m_open; }
    std::string Place() const override { return m_url; }

    ChannelResult Write(const std::uint8_t* bytes, int count, int timeoutMs) override;
    ChannelResult Read(std::uint8_t* buffer, int count, int timeoutMs) override;
    ChannelResult Purge(int flags) override;

protected:
    NetworkChannel(DeviceUrl address, std::string url);

    int Baud() const { return m_baud; }
    std::string Where() const;

    // After every connect: whatever the line needs before camera bytes can
    // flow. False with the reason when the server will not do it in time.
    virtual bool Negotiate(std::int64_t deadlineMs, std::string& reason) = 0;

    // The bytes of `count` camera bytes as they go on the connection.
    virtual std::string Encode(const std::uint8_t* bytes, int count) const = 0;

    // Takes bytes as they came off the connection: camera bytes are appended
    // to `camera`, anything the server must be answered goes into `replies`.
    virtual void Decode(const std::uint8_t* bytes, int count, std::string& camera,
                        std::string& replies) = 0;

    enum class Wait { Ready, TimedOut, Lost };

    // Asks the server to discard its buffered input and/or output and drops
    // what it sent before it did: Ready, or what went wrong with the reason.
    virtual Wait PurgeServer(bool input, bool output, std::int64_t deadlineMs,
                             std::string& reason) = 0;

    // Sends all of `wire` by the deadline; `sent` (when given) says how much went.
    Wait SendAll(const std::string& wire, std::int64_t deadlineMs, std::string& reason,
                 std::size_t* sent = nullptr);

    // Commands for the server that need no answer before the camera's next
    // bytes travel with them, in one segment: the server then wakes once for
    // both. A read that comes first sends them before it waits.
    void SendWithNextBytes(const std::string& wire) { m_heldCommands += wire; }

    // Waits for what the server sends next and decodes it (answering what
    // needs an answer); camera bytes collect in the input.
    Wait ReceiveMore(std::int64_t deadlineMs, std::string& reason);

    // Camera bytes received and not yet read.
    std::string& Input() { return m_input; }

    static std::int64_t NowMs();

private:
    int Connect(std::string& reason);
    int ConnectAndNegotiate(std::string& reason);
    int ConnectTo(const struct addrinfo& address, std::int64_t deadlineMs, std::string& reason);
    ChannelResult Ready(int count);
    ChannelResult Reconnect();
    ChannelError LostConnection(const std::string& reason);
    void Disconnect();
    void DiscardArrivedInput();
    void SleepWhileOnTheLine(int missing, std::int64_t deadlineMs);
    Wait WaitFor(short events, std::int64_t deadlineMs, std::string& reason);
    std::string ServerWords() const;
    std::string LostReason(int error) const;
    bool RefusedInWords(std::int64_t deadlineMs) const;

    DeviceUrl m_address;
    std::string m_url;
    int m_fd = -1;
    bool m_open = false;
    int m_baud = 0;
    std::string m_input;
    // The last data bytes the server sent (its Telnet commands left out): a
    // server that says why before it closes the connection (ser2net: "Port
    // already in use") is quoted.
    std::string m_lastReceived;
    bool m_unsentOutput = false; // a write ran out of time with bytes still queued
    std::string m_heldCommands;  // for the server, to go with the next bytes
};
