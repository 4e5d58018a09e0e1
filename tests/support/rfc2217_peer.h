#pragma once

// The far end of an RFC 2217 line as a device server speaks it, for tests
// that play the server with a TcpPeer.
#include "tcp_peer.h"

#include <cstdint>
#include <string>

namespace rfc2217peer {

using Connection = TcpPeer::Connection;

// Telnet as the far end speaks it.
constexpr char IAC = '\xFF';
constexpr char WILL = '\xFB';
constexpr char WONT = '\xFC';
constexpr char DO = '\xFD';
constexpr char DONT = '\xFE';
constexpr char SB = '\xFA';
constexpr char SE = '\xF0';
constexpr char BINARY = 0;
constexpr char COM_PORT = 44;

inline std::string Verb(char verb, char option) {
    return {IAC, verb, option};
}

inline std::string ComPort(char command, const std::string& value) {
    return std::string{IAC, SB, COM_PORT, command} + value + std::string{IAC, SE};
}

inline const std::string kClientOffer =
    Verb(WILL, COM_PORT) + Verb(WILL, BINARY) + Verb(DO, BINARY);
inline const std::string kServerAccepts =
    Verb(DO, COM_PORT) + Verb(DO, BINARY) + Verb(WILL, BINARY);

// Baud rate, data size, parity, stop size, flow control, in the order asked,
// then a purge of both buffers.
constexpr int kSetUpCommands = 6;

// The server's side of the set-up: takes the client's offer, accepts it and
// answers every command with the value asked, or with `confirmedBaud` for the
// speed when it is given; the last `unanswered` commands get no answer.
// Returns all the client sent.
inline std::string AcceptAndConfirm(Connection& peer, std::uint32_t confirmedBaud = 0,
                                    int unanswered = 0) {
    std::string received = peer.Receive(kClientOffer.size());
    peer.Send(kServerAccepts);
    for (int setting = 0; setting < kSetUpCommands; ++setting) {
        std::string command = peer.ReceiveThrough({IAC, SE});
        received += command;
        if (command.size() < 6) {
            return received;
        }
        std::string answer = command;
        answer[3] = static_cast<char>(command[3] + 100);
        if (command[3] == 1 && confirmedBaud != 0) {
            answer = ComPort(101, {static_cast<char>(confirmedBaud >> 24),
                                   static_cast<char>(confirmedBaud >> 16),
                                   static_cast<char>(confirmedBaud >> 8),
                                   static_cast<char>(confirmedBaud)});
        }
        if (setting < kSetUpCommands - unanswered) {
            peer.Send(answer);
        }
    }
    return received;
}

} // namespace rfc2217peer
