/*
 * Speaks Telnet with the COM Port Control option (RFC 2217) to a device server, filling in the
 * NetworkChannel hooks. After each connect, Negotiate resets the parse and option state, offers
 * the option and binary mode and waits for agreement, then sets and checks the line settings, then
 * tries one purge. Decode runs a byte-at-a-time state machine over what arrives: plain data goes
 * to the camera, option requests are answered through Negotiation, and subnegotiations collect in
 * m_sub until Subnegotiation files each server confirmation in m_answers, which AwaitAnswers
 * polls. While a purge of received data waits for its confirmation, m_purgePending makes Decode
 * drop data bytes as stale.
 */
#include "rfc2217_channel.h"

#include "diagnostic_log.h"

namespace {

namespace Telnet {
constexpr std::uint8_t IAC = 255;
constexpr std::uint8_t DONT = 254;
constexpr std::uint8_t DO = 253;
constexpr std::uint8_t WONT = 252;
constexpr std::uint8_t WILL = 251;
constexpr std::uint8_t SB = 250;
constexpr std::uint8_t SE = 240;
constexpr std::uint8_t BINARY = 0;
constexpr std::uint8_t SUPPRESS_GO_AHEAD = 3;
constexpr std::uint8_t COM_PORT = 44;
} // namespace Telnet

// COM Port Control commands from the client; the server answers each with
// the same command plus 100.
namespace ComPort {
constexpr std::uint8_t SET_BAUDRATE = 1;
constexpr std::uint8_t SET_DATASIZE = 2;
constexpr std::uint8_t SET_PARITY = 3;
constexpr std::uint8_t SET_STOPSIZE = 4;
constexpr std::uint8_t SET_CONTROL = 5;
constexpr std::uint8_t PURGE_DATA = 12;
constexpr std::uint8_t kAnswerOffset = 100;

constexpr std::uint8_t kParityNone = 1;
constexpr std::uint8_t kOneStopBit = 1;
constexpr std::uint8_t kNoFlowControl = 1;
constexpr std::uint8_t kPurgeReceived = 1;   // what the server took in from the line
constexpr std::uint8_t kPurgeToTransmit = 2; // what it still has to send on the line
constexpr std::uint8_t kPurgeBoth = 3;
} // namespace ComPort

// Cap on the bytes kept from one subnegotiation; Decode drops any further bytes but still watches
// for the IAC SE that ends it, so an overlong or unterminated one cannot grow m_sub without bound.
constexpr std::size_t kMaxSubnegotiation = 64;

// A negotiation command of three bytes: IAC, the verb, the option; Verb(WILL, COM_PORT) gives 255
// 251 44.
std::string Verb(std::uint8_t verb, std::uint8_t option) {
    return {static_cast<char>(Telnet::IAC), static_cast<char>(verb), static_cast<char>(option)};
}

// Frames IAC SB COM-PORT command value IAC SE; an IAC inside the value is doubled so the server
// cannot take it for the end, so a value byte 255 goes out as 255 255.
std::string ComPortCommand(std::uint8_t command, const std::string& value) {
    std::string text = {static_cast<char>(Telnet::IAC), static_cast<char>(Telnet::SB),
                        static_cast<char>(Telnet::COM_PORT), static_cast<char>(command)};
    for (char c : value) {
        text.push_back(c);
        if (static_cast<std::uint8_t>(c) == Telnet::IAC) {
            text.push_back(c);
        }
    }
    text.push_back(static_cast<char>(Telnet::IAC));
    text.push_back(static_cast<char>(Telnet::SE));
    return text;
}

std::string Byte(std::uint8_t value) {
    return std::string(1, static_cast<char>(value));
}

// Four bytes, most significant first: 9600 (0x00002580) gives 00 00 25 80.
std::string BigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Reverses BigEndian32 for a string of any length; with more than four bytes the earliest ones
// shift out, which is why SetLine checks the size first.
std::uint32_t FromBigEndian(const std::string& bytes) {
    std::uint32_t value = 0;
    for (char c : bytes) {
        value = value << 8 | static_cast<std::uint8_t>(c);
    }
    return value;
}

// For the diagnostic log: "WILL COM-PORT-OPTION", "DO 24".
std::string Spelled(std::uint8_t verb, std::uint8_t option) {
    static const char* const kVerbs[] = {"WILL", "WONT", "DO", "DONT"};
    const std::string name = option == Telnet::COM_PORT            ? "COM-PORT-OPTION"
                             : option == Telnet::BINARY            ? "BINARY"
                             : option == Telnet::SUPPRESS_GO_AHEAD ? "SUPPRESS-GO-AHEAD"
                                                                   : std::to_string(option);
    // The index is the verb minus 251, matching the order WILL 251, WONT 252, DO 253, DONT 254, so
    // the verb must be one of these four; Negotiation is only reached with them.
    return std::string(kVerbs[verb - Telnet::WILL]) + " " + name;
}

std::string HexBytes(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Each byte adds a space and two uppercase hex digits: 37 gives " 25".
        text += {' ', kDigits[byte >> 4], kDigits[byte & 0x0F]};
    }
    return text;
}

// Options this side turns on for itself when the server asks with DO.
bool WeOffer(std::uint8_t option) {
    return option == Telnet::COM_PORT || option == Telnet::BINARY;
}

// Options the server may turn on when it says WILL; any other is refused with DONT.
bool WeAccept(std::uint8_t option) {
    return option == Telnet::BINARY || option == Telnet::SUPPRESS_GO_AHEAD;
}

} // namespace

Rfc2217Channel::Rfc2217Channel(DeviceUrl address, std::string url)
    : NetworkChannel(std::move(address), std::move(url)) {}

// Clears all state from an earlier connection so nothing half-parsed or stale carries into the new
// one; the && chain stops at the first step that fails, leaving its reason.
bool Rfc2217Channel::Negotiate(std::int64_t deadlineMs, std::string& reason) {
    m_parse = Parse::Data;
    m_ours.fill(Option::Off);
    m_theirs.fill(Option::Off);
    m_answers.clear();
    m_purgePending = false;
    return Offer(deadlineMs, reason) && SetLine(deadlineMs, reason) && TryPurge(deadlineMs, reason);
}

// Purges both of the server's buffers once and waits for the answer, which
// tells whether later purges will be answered.
bool Rfc2217Channel::TryPurge(std::int64_t deadlineMs, std::string& reason) {
    // Reset first so that an unanswered or failed trial leaves PurgeServer purging only locally.
    m_purgeAnswered = false;
    const std::string purge = ComPortCommand(ComPort::PURGE_DATA, Byte(ComPort::kPurgeBoth));
    if (SendAll(purge, deadlineMs, reason) != Wait::Ready) {
        return false;
    }
    // Set only once the purge has gone out: until its confirmation arrives, Decode drops data
    // bytes, since they were sent before the server emptied its buffers.
    m_purgePending = true;
    DebugLine(DebugCategory::Rfc2217, Where() + ": purge both of the server's buffers");
    switch (AwaitAnswers({ComPort::PURGE_DATA}, deadlineMs, reason)) {
    case Wait::Ready:
        m_purgeAnswered = true;
        return true;
    // Silence is not a failed connect: negotiation still succeeds with m_purgeAnswered false, and
    // m_purgePending is cleared so camera bytes are not dropped waiting for a confirmation that
    // never comes.
    case Wait::TimedOut:
        DebugLine(DebugCategory::Rfc2217,
                  Where() + ": the server does not answer purges; later purges stay local");
        m_purgePending = false;
        return true;
    case Wait::Lost:
        return false;
    }
    return false;
}

bool Rfc2217Channel::Offer(std::int64_t deadlineMs, std::string& reason) {
    // Marking these Asked before sending lets Negotiation take the server's DO or WILL as an
    // answer and not reply to it again.
    m_ours[Telnet::COM_PORT] = Option::Asked;
    m_ours[Telnet::BINARY] = Option::Asked;
    m_theirs[Telnet::BINARY] = Option::Asked;
    const std::string offer = Verb(Telnet::WILL, Telnet::COM_PORT) +
                              Verb(Telnet::WILL, Telnet::BINARY) + Verb(Telnet::DO, Telnet::BINARY);
    DebugLine(DebugCategory::Rfc2217,
              Where() + ": offer WILL COM-PORT-OPTION, WILL BINARY, DO BINARY");
    if (SendAll(offer, deadlineMs, reason) != Wait::Ready) {
        return false;
    }
    // Only the COM Port answer is waited for; answers about BINARY are handled whenever Decode
    // meets them.
    while (m_ours[Telnet::COM_PORT] == Option::Asked) {
        switch (ReceiveMore(deadlineMs, reason)) {
        case Wait::Ready:
            break;
        case Wait::TimedOut:
            reason = "the server did not answer the COM Port Control (RFC 2217) offer within " +
                     std::to_string(kConnectTimeoutMs / 1000) +
                     " s; a raw TCP port is reached as socket://";
            return false;
        case Wait::Lost:
            return false;
        }
    }
    // A DONT for the option sets it Off, which also ends the loop; only a DO leaves it On.
    if (m_ours[Telnet::COM_PORT] != Option::On) {
        reason = "the server refuses COM Port Control (RFC 2217); a raw TCP port is reached as "
                 "socket://";
        return false;
    }
    return true;
}

bool Rfc2217Channel::SetLine(std::int64_t deadlineMs, std::string& reason) {
    using namespace ComPort;
    // All five settings go out in one send and are confirmed together; the baud comes from Baud(),
    // which Open stored before connecting.
    const std::string settings =
        ComPortCommand(SET_BAUDRATE, BigEndian32(static_cast<std::uint32_t>(Baud()))) +
        ComPortCommand(SET_DATASIZE, Byte(8)) + ComPortCommand(SET_PARITY, Byte(kParityNone)) +
        ComPortCommand(SET_STOPSIZE, Byte(kOneStopBit)) +
        ComPortCommand(SET_CONTROL, Byte(kNoFlowControl));
    // Cleared so that only answers to these commands count; a confirmation left over from earlier
    // would end AwaitAnswers early.
    m_answers.clear();
    DebugLine(DebugCategory::Rfc2217,
              Where() + ": set the line to " + std::to_string(Baud()) +
                  " baud, 8 data bits, no parity, 1 stop bit, no flow control");
    if (SendAll(settings, deadlineMs, reason) != Wait::Ready) {
        return false;
    }
    switch (AwaitAnswers({SET_BAUDRATE, SET_DATASIZE, SET_PARITY, SET_STOPSIZE, SET_CONTROL},
                         deadlineMs, reason)) {
    case Wait::Ready:
        break;
    case Wait::TimedOut:
        reason = "the server did not confirm the line settings within " +
                 std::to_string(kConnectTimeoutMs / 1000) + " s";
        return false;
    case Wait::Lost:
        return false;
    }
    // The answer carries the value the server applied, so its content is compared, not just its
    // arrival.
    const std::string& baudAnswer = m_answers[SET_BAUDRATE];
    if (baudAnswer.size() != 4) {
        reason = "the server confirmed the baud rate in " + std::to_string(baudAnswer.size()) +
                 " bytes instead of 4";
        return false;
    }
    const std::uint32_t baud = FromBigEndian(baudAnswer);
    if (baud != static_cast<std::uint32_t>(Baud())) {
        reason = "the server set the line to " + std::to_string(baud) + " baud instead of " +
                 std::to_string(Baud());
        return false;
    }
    // Only data size, parity and stop bits are compared; the flow-control answer need only have
    // arrived.
    if (m_answers[SET_DATASIZE] != Byte(8) || m_answers[SET_PARITY] != Byte(kParityNone) ||
        m_answers[SET_STOPSIZE] != Byte(kOneStopBit)) {
        reason = "the server refused 8 data bits, no parity, one stop bit";
        return false;
    }
    return true;
}

// Waits until m_answers holds an entry for each listed command, whatever order they come in: one
// ReceiveMore may file several, and a command already answered costs no wait. The first non-Ready
// result of ReceiveMore is returned as is.
NetworkChannel::Wait Rfc2217Channel::AwaitAnswers(std::initializer_list<int> commands,
                                                  std::int64_t deadlineMs, std::string& reason) {
    for (int command : commands) {
        while (!m_answers.count(command)) {
            if (const Wait waited = ReceiveMore(deadlineMs, reason); waited != Wait::Ready) {
                return waited;
            }
        }
    }
    return Wait::Ready;
}

// Doubles each IAC so the server passes it to the line as data: 255 01 goes out as 255 255 01. The
// reserve leaves room for two doubled bytes.
std::string Rfc2217Channel::Encode(const std::uint8_t* bytes, int count) const {
    std::string wire;
    wire.reserve(static_cast<std::size_t>(count) + 2);
    for (int i = 0; i < count; ++i) {
        wire.push_back(static_cast<char>(bytes[i]));
        if (bytes[i] == Telnet::IAC) {
            wire.push_back(static_cast<char>(Telnet::IAC));
        }
    }
    return wire;
}

// The parse state lives in m_parse, m_verb and m_sub between calls, so a command split across two
// segments resumes where it stopped.
void Rfc2217Channel::Decode(const std::uint8_t* bytes, int count, std::string& camera,
                            std::string& replies) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        switch (m_parse) {
        case Parse::Data:
            if (byte == Telnet::IAC) {
                m_parse = Parse::Command;
            } else if (!m_purgePending) {
                camera.push_back(static_cast<char>(byte));
            }
            break;
        case Parse::Command:
            Command(byte, camera);
            break;
        // The byte after a verb is its option; any answer goes into replies, which ReceiveMore
        // sends.
        case Parse::Negotiation:
            Negotiation(m_verb, byte, replies);
            m_parse = Parse::Data;
            break;
        case Parse::Sub:
            // Inside a subnegotiation an IAC either doubles a data 255 or starts its end.
            if (byte == Telnet::IAC) {
                m_parse = Parse::SubCommand;
            } else if (m_sub.size() < kMaxSubnegotiation) {
                m_sub.push_back(static_cast<char>(byte));
            }
            break;
        case Parse::SubCommand:
            // IAC IAC is a literal 255 within the subnegotiation.
            if (byte == Telnet::IAC) {
                if (m_sub.size() < kMaxSubnegotiation) {
                    m_sub.push_back(static_cast<char>(byte));
                }
                m_parse = Parse::Sub;
            } else {
                // Any other command ends the subnegotiation and counts as a
                // command of its own (as BSD telnet takes it), so that nothing
                // of a malformed or nested one is ever taken for the camera's.
                Subnegotiation();
                m_parse = Parse::Data;
                if (byte != Telnet::SE) {
                    Command(byte, camera);
                }
            }
            break;
        }
    }
}

// Handles the byte after an IAC in data: IAC IAC is one data 255, a verb waits for its option, SB
// starts collecting a subnegotiation.
void Rfc2217Channel::Command(std::uint8_t byte, std::string& camera) {
    // Data is the default, so a command ignored below returns to data at once.
    m_parse = Parse::Data;
    if (byte == Telnet::IAC) {
        if (!m_purgePending) {
            camera.push_back(static_cast<char>(byte));
        }
    } else if (byte >= Telnet::WILL && byte <= Telnet::DONT) {
        m_verb = byte;
        m_parse = Parse::Negotiation;
    } else if (byte == Telnet::SB) {
        m_sub.clear();
        m_parse = Parse::Sub;
    }
    // Any other command (NOP, go-ahead, data mark...) carries nothing for us.
}

// Answers a request only when it changes something, so that two sides that
// both insist cannot loop; a request answers our own offer when we made one.
void Rfc2217Channel::Negotiation(std::uint8_t verb, std::uint8_t option, std::string& replies) {
    DebugLine(DebugCategory::Rfc2217, Where() + ": server says " + Spelled(verb, option));
    const bool aboutUs = verb == Telnet::DO || verb == Telnet::DONT;
    const bool enable = verb == Telnet::DO || verb == Telnet::WILL;
    // DO and DONT are about options on this side (m_ours), WILL and WONT about the server's
    // (m_theirs).
    Option& state = aboutUs ? m_ours[option] : m_theirs[option];
    const bool acceptable = aboutUs ? WeOffer(option) : WeAccept(option);
    const std::uint8_t yes = aboutUs ? Telnet::WILL : Telnet::DO;
    const std::uint8_t no = aboutUs ? Telnet::WONT : Telnet::DONT;
    if (enable) {
        // An enable that answers our own Asked needs no reply; replying would start the exchange
        // over.
        if (state == Option::Asked) {
            state = Option::On;
        } else if (state == Option::Off) {
            if (acceptable) {
                state = Option::On;
                replies += Verb(yes, option);
            } else {
                replies += Verb(no, option);
            }
        }
    } else {
        // A refusal or withdrawal is answered only when the option was On; an Asked one (our offer
        // refused) turns Off without reply.
        if (state == Option::On) {
            replies += Verb(no, option);
        }
        state = Option::Off;
    }
}

void Rfc2217Channel::Subnegotiation() {
    // Only server confirmations are taken: the first byte must be the COM Port option and the code
    // above 100. Bytes 44 101 00 00 25 80 file 00 00 25 80 under command 1, SET_BAUDRATE.
    if (m_sub.size() < 2 || static_cast<std::uint8_t>(m_sub[0]) != Telnet::COM_PORT) {
        return;
    }
    const int code = static_cast<std::uint8_t>(m_sub[1]);
    if (code <= ComPort::kAnswerOffset) {
        return;
    }
    const int command = code - ComPort::kAnswerOffset;
    // A later answer to the same command replaces the earlier one.
    m_answers[command] = m_sub.substr(2);
    // Checked first so that HexBytes is not built when the category is off.
    if (DebugEnabled(DebugCategory::Rfc2217)) {
        DebugLine(DebugCategory::Rfc2217, Where() + ": server confirms command " +
                                              std::to_string(command) + ":" +
                                              HexBytes(m_answers[command]));
    }
    // The purge is confirmed, so data after it is fresh again.
    if (command == ComPort::PURGE_DATA) {
        m_purgePending = false;
    }
}

NetworkChannel::Wait Rfc2217Channel::PurgeServer(bool input, bool output, std::int64_t deadlineMs,
                                                 std::string& reason) {
    using namespace ComPort;
    // Without an answered trial purge this returns Ready with nothing sent, since setting
    // m_purgePending would drop camera data until a confirmation this server does not send.
    if (!m_purgeAnswered) {
        return Wait::Ready;
    }
    // Purge calls this only with input or output set, so output alone gives kPurgeToTransmit.
    const std::uint8_t which =
        input && output ? kPurgeBoth : (input ? kPurgeReceived : kPurgeToTransmit);
    const std::string purge = ComPortCommand(PURGE_DATA, Byte(which));
    DebugLine(DebugCategory::Rfc2217, Where() + ": purge the server's " +
                                          (input && output ? "buffers"
                                           : input         ? "received data"
                                                           : "data to transmit"));
    // Output left over from a write that ran out of time is still going to
    // the camera: that purge cannot wait. One of input only changes nothing
    // on the line, so it travels with the next bytes (the framing's ENQ).
    if (!output) {
        SendWithNextBytes(purge);
    } else if (const Wait sent = SendAll(purge, deadlineMs, reason); sent != Wait::Ready) {
        return sent;
    }
    // Only a purge of what the server received makes what it sends stale.
    m_purgePending = m_purgePending || input;
    return Wait::Ready;
}
