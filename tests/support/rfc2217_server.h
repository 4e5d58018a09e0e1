#pragma once

// The server's side of Telnet with COM Port Control (RFC 2217), for tests
// that play a device server by hand with a TcpPeer.
#include "tcp_peer.h"

#include <cstdint>
#include <string>

namespace rfc2217_server {

// Telnet as the far end speaks it.
inline constexpr char IAC = '\xFF';
inline constexpr char WILL = '\xFB';
inline constexpr char WONT = '\xFC';
inline constexpr char DO = '\xFD';
inline constexpr char DONT = '\xFE';
inline constexpr char SB = '\xFA';
inline constexpr char SE = '\xF0';
inline constexpr char BINARY = 0;
inline constexpr char COM_PORT = 44;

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
inline constexpr int kSetUpCommands = 6;

inline std::string BigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The server's side of the set-up: takes the client's offer, accepts it and
// answers every command with the value asked, or with `confirmedBaud` (its
// bytes as sent) for the speed when it is given; the last `unanswered`
// commands get no answer. Returns all the client sent.
inline std::string AcceptAndConfirm(TcpPeer::Connection& peer,
                                    const std::string& confirmedBaud = {}, int unanswered = 0) {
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
        if (command[3] == 1 && !confirmedBaud.empty()) {
            answer = ComPort(101, confirmedBaud);
        }
        if (setting < kSetUpCommands - unanswered) {
            peer.Send(answer);
        }
    }
    return received;
}

} // namespace rfc2217_server
