#pragma once

#include "network_channel.h"

#include <array>
#include <map>

// rfc2217://HOST:PORT: Telnet with the COM Port Control option. The
// connection offers the option, sets the line (baud rate, 8 data bits, no
// parity, one stop bit, no flow control) and waits until the server has
// confirmed it; a purge goes to the server's buffers. The server answers a
// purge in the stream it sends, after whatever it sent before the purge and
// before anything the camera says after it, so the camera's bytes are dropped
// up to that answer and the purge costs no round trip. A server that does not
// answer the purge it is asked for at connect gets none later. The camera's 0xFF
// travels doubled in both directions, and whatever the server asks is
// answered: yes to binary transmission and suppress-go-ahead, no to the rest.
class Rfc2217Channel final : public NetworkChannel {
public:
    Rfc2217Channel(DeviceUrl address, std::string url);

protected:
    bool Negotiate(std::int64_t deadlineMs, std::string& reason) override;
    std::string Encode(const std::uint8_t* bytes, int count) const override;
    void Decode(const std::uint8_t* bytes, int count, std::string& camera,
                std::string& replies) override;
    Wait PurgeServer(bool input, bool output, std::int64_t deadlineMs,
                     std::string& reason) override;

private:
    enum class Option : std::uint8_t { Off, Asked, On };
    enum class Parse : std::uint8_t { Data, Command, Negotiation, Sub, SubCommand };

    bool Offer(std::int64_t deadlineMs, std::string& reason);
    bool SetLine(std::int64_t deadlineMs, std::string& reason);
    bool TryPurge(std::int64_t deadlineMs, std::string& reason);
    Wait AwaitAnswers(std::initializer_list<int> commands, std::int64_t deadlineMs,
                      std::string& reason);
    void Command(std::uint8_t byte, std::string& camera);
    void Negotiation(std::uint8_t verb, std::uint8_t option, std::string& replies);
    void Subnegotiation();

    Parse m_parse = Parse::Data;
    std::uint8_t m_verb = 0;
    std::string m_sub;
    std::array<Option, 256> m_ours{};     // what we do (WILL / WONT)
    std::array<Option, 256> m_theirs{};   // what the server does (DO / DONT)
    std::map<int, std::string> m_answers; // the server's answer to each command, by command
    bool m_purgeAnswered = false;         // the server answers purges
    bool m_purgePending = false;          // the camera's bytes are stale until the purge's answer
};
