/*
 * Simulates the camera end of the serial link in virtual time. Receive stamps each incoming byte
 * with its paced arrival time, Advance feeds due bytes through the Process state machine, and
 * answers are queued with their own timestamps for TakeOutput to hand out once due. Receive,
 * TakeOutput and DiscardOutput each call Advance, so the state reflects all input that has arrived
 * by the time given. Accepted register messages read or write a map keyed by memory, area and
 * address, which LoadDefaults and SetIdentity fill at construction. The fault set shapes the
 * exchange: pacing, delays, forced NAKs, corrupted reply checksums, ignored writes, silence and
 * stopping after a count of frames.
 */
#include "camera_engine.h"

#include "ascii_text.h"
#include "camera_model.h"
#include "param_table.h"
#include "serial_link.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr std::int64_t kNsPerUs = 1000;
constexpr std::int64_t kNsPerMs = 1000 * kNsPerUs;
constexpr std::int64_t kNsPerSecond = 1000 * kNsPerMs;
// Ten bit times per byte, which gives the 260.4 us of a byte at 38400 baud.
constexpr std::int64_t kBitsPerByte = 10;
constexpr int kEepromMemory = 0x01;
constexpr int kFixedHeaderByte = 0xFF;

// The seven bytes of a register message, or nothing for any other text.
std::optional<std::array<std::uint8_t, 7>> RegisterMessageBytes(const std::string& text) {
    // The text is read as seven hex-digit pairs; any non-hex digit, or a second byte other than
    // FF, means it is no register message.
    if (text.size() != CSerialLink::kRegisterMessageLength) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 7> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For example, the pair "A7" gives 10 * 16 + 7 = 167.
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    if (bytes[1] != kFixedHeaderByte) {
        return std::nullopt;
    }
    return bytes;
}

// Memory goes in bits 16 to 23, area in bits 8 to 14, address in bits 0 to 7. Masking the area to
// seven bits drops the read flag, so read command 0x85 finds what command 0x05 wrote.
std::uint32_t RegisterKey(int memory, int area, int address) {
    return static_cast<std::uint32_t>((memory & 0xFF) << 16 | (area & 0x7F) << 8 |
                                      (address & 0xFF));
}

std::string UpperHex(std::uint8_t value) {
    char digits[3];
    // Two uppercase digits and the terminator fill the buffer exactly; 10 becomes "0A".
    std::snprintf(digits, sizeof digits, "%02X", value);
    return digits;
}

} // namespace

Result<CameraEngine> CameraEngine::ForModel(int model) {
    // Checked before construction because the constructor builds the parameter table for the
    // model; -1 or kModelCount is refused with the valid range in the message.
    if (model < 0 || model >= kModelCount) {
        return Failure("camera model " + std::to_string(model) + " does not exist (0 to " +
                       std::to_string(kModelCount - 1) + ")");
    }
    return CameraEngine(model);
}

CameraEngine::CameraEngine(int model) : m_model(model) {
    // Defaults are loaded first and the identity is written after them, so the identity wins where
    // the two share a register.
    LoadDefaults();
    SetIdentity(DefaultIdentity(model));
}

// Each default goes where a write of it would put it, in the bytes that write
// would carry. Rows sharing an address are stored in index order, so the
// higher index wins, as after a write of all parameters.
void CameraEngine::LoadDefaults() {
    CParamTable table;
    table.BuildTable(m_model);
    m_writeRegisters.assign(kParamCount, WriteRegister{});
    for (int index = 0; index < kParamCount; ++index) {
        const ParamEntry& row = table.Entry(index);
        // A zero write command marks a parameter with no register: it keeps a zeroed WriteRegister
        // and stores nothing.
        if (row.writeCommand == 0) {
            continue;
        }
        m_writeRegisters[static_cast<std::size_t>(index)] = {row.writeCommand, row.address};
        char text[28];
        // The message a write of this row would send is built and parsed back; its bytes 4 to 6
        // are the value bytes stored.
        CSerialLink::BuildRegisterMessage(text, kEepromMemory, kFixedHeaderByte, row.writeCommand,
                                          row.address, row.minimum, row.maximum, row.defaultValue);
        const auto bytes = RegisterMessageBytes(text);
        SetRegister(kEepromMemory, row.writeCommand, row.address,
                    {(*bytes)[4], (*bytes)[5], (*bytes)[6]});
    }
}

std::int64_t CameraEngine::ByteTimeNs() const {
    // A pace of zero or less is an unpaced line where bytes take no time. Otherwise rounding up
    // keeps a byte from lasting less than its real time: 38400 baud gives ceil(10e9 / 38400) =
    // 260417 ns.
    if (m_faults.paceBaud <= 0) {
        return 0;
    }
    const std::int64_t bitsNs = kBitsPerByte * kNsPerSecond;
    return (bitsNs + m_faults.paceBaud - 1) / m_faults.paceBaud;
}

void CameraEngine::Receive(const std::uint8_t* bytes, std::size_t count, std::int64_t nowUs) {
    const std::int64_t nowNs = nowUs * kNsPerUs;
    for (std::size_t i = 0; i < count; ++i) {
        // Each byte starts when the line is free or now, whichever is later, and counts as arrived
        // one byte time on; three bytes received together at 0 us at 38400 baud arrive at 260417,
        // 520834 and 781251 ns.
        const std::int64_t at = std::max(nowNs, m_inputFreeNs) + ByteTimeNs();
        m_inputFreeNs = at;
        m_input.push_back({bytes[i], at});
    }
    // Only bytes that have fully arrived are acted on; later ones wait for a future call.
    Advance(nowNs);
}

std::size_t CameraEngine::TakeOutput(std::uint8_t* buffer, std::size_t max, std::int64_t nowUs) {
    const std::int64_t nowNs = nowUs * kNsPerUs;
    Advance(nowNs);
    std::size_t taken = 0;
    // Emit timestamps never decrease, so stopping at the first byte not yet due misses none.
    while (taken < max && !m_output.empty() && m_output.front().atNs <= nowNs) {
        buffer[taken++] = m_output.front().byte;
        m_output.pop_front();
    }
    return taken;
}

void CameraEngine::DiscardOutput(std::int64_t nowUs) {
    const std::int64_t nowNs = nowUs * kNsPerUs;
    // Advance runs first so that answers due by now are queued, and dropped, before the flush.
    Advance(nowNs);
    while (!m_output.empty() && m_output.front().atNs <= nowNs) {
        m_output.pop_front();
    }
}

std::optional<std::int64_t> CameraEngine::NextEventUs() const {
    // The next event is the earlier of the next input byte to act on and the next output byte to
    // appear. It is rounded up to whole microseconds so that waking then finds it due: 260417 ns
    // gives 261 us.
    std::optional<std::int64_t> nextNs;
    if (!m_input.empty()) {
        nextNs = m_input.front().atNs;
    }
    if (!m_output.empty()) {
        // When no input time is set, value_or makes min compare the output time with itself.
        nextNs = std::min(nextNs.value_or(m_output.front().atNs), m_output.front().atNs);
    }
    if (!nextNs) {
        return std::nullopt;
    }
    return (*nextNs + kNsPerUs - 1) / kNsPerUs;
}

void CameraEngine::ActOnReceivedInput() {
    // The largest time acts on every queued byte at its own timestamp, however far ahead it lies.
    Advance(std::numeric_limits<std::int64_t>::max());
}

std::optional<std::int64_t> CameraEngine::OutputBurstEndUs() const {
    if (m_output.empty()) {
        return std::nullopt;
    }
    std::int64_t endNs = m_output.front().atNs;
    // The burst grows while each byte follows the previous one by at most one byte time; a gap
    // such as a reply delay ends it. On an unpaced line only bytes sharing a timestamp join.
    for (auto byte = m_output.begin() + 1;
         byte != m_output.end() && byte->atNs - endNs <= ByteTimeNs(); ++byte) {
        endNs = byte->atNs;
    }
    return (endNs + kNsPerUs - 1) / kNsPerUs;
}

// Bytes are acted on at the time they arrived, not at the time somebody
// looked, so answers are timed the same however often the caller polls.
void CameraEngine::Advance(std::int64_t nowNs) {
    while (!m_input.empty() && m_input.front().atNs <= nowNs) {
        const TimedByte next = m_input.front();
        m_input.pop_front();
        Process(next.byte, next.atNs);
    }
}

void CameraEngine::Process(std::uint8_t byte, std::int64_t atNs) {
    // A silent camera swallows every byte without changing state or answering.
    if (m_faults.silent) {
        return;
    }
    switch (m_state) {
    case State::Idle:
    // AwaitFrame takes bytes as Idle does; ProcessIdle tells the two apart when STX comes.
    case State::AwaitFrame:
        ProcessIdle(byte, atNs);
        return;
    case State::AwaitReplyAck:
        ProcessReplyAnswer(byte, atNs);
        return;
    case State::Text:
        if (byte == Ctrl::ETX) {
            m_checksumDigits.clear();
            m_state = State::Checksum;
        } else if (byte == Ctrl::STX) {
            m_text.clear();
        } else if (byte == Ctrl::ENQ) {
            // The PC gave up on this frame and starts over.
            m_state = State::Idle;
            ProcessIdle(byte, atNs);
        } else if (m_text.size() == kMaxTextLength) {
            Answer(Ctrl::NAK, atNs);
            m_state = State::AwaitFrame;
        } else {
            m_text += static_cast<char>(byte);
        }
        return;
    case State::Checksum:
        // Any two bytes complete the checksum; HandleFrame checks whether they are hex digits.
        m_checksumDigits += static_cast<char>(byte);
        if (m_checksumDigits.size() == 2) {
            HandleFrame(atNs);
        }
        return;
    }
}

void CameraEngine::ProcessIdle(std::uint8_t byte, std::int64_t atNs) {
    // A stopped camera ignores even ENQ, so no new exchange begins, but a frame already under way
    // still completes.
    if (Stopped()) {
        return;
    }
    if (byte == Ctrl::ENQ) {
        Answer(Ctrl::ACK, atNs);
        m_state = State::AwaitFrame;
    } else if (byte == Ctrl::STX && m_state == State::AwaitFrame) {
        m_text.clear();
        m_state = State::Text;
    }
}

void CameraEngine::ProcessReplyAnswer(std::uint8_t byte, std::int64_t atNs) {
    // Each ACK or NAK to a corrupted reply uses up one corruptReplies count. A count of 2 corrupts
    // the first send and one resend.
    if ((byte == Ctrl::ACK || byte == Ctrl::NAK) && m_replyCorrupted &&
        m_faults.corruptReplies > 0) {
        --m_faults.corruptReplies;
    }
    if (byte == Ctrl::ACK) {
        m_state = State::Idle;
    } else if (byte == Ctrl::NAK) {
        // A NAK resends the same reply data from now, staying in AwaitReplyAck.
        SendReply(atNs);
    } else if (byte == Ctrl::ENQ) {
        // ENQ abandons the reply and opens a new exchange at once; any other byte is ignored.
        m_state = State::Idle;
        ProcessIdle(byte, atNs);
    }
}

void CameraEngine::HandleFrame(std::int64_t atNs) {
    // The checksum covers STX, the text and ETX, rebuilt here because only the text was kept.
    std::vector<std::uint8_t> frame{Ctrl::STX};
    frame.insert(frame.end(), m_text.begin(), m_text.end());
    frame.push_back(Ctrl::ETX);
    const int expected = CSerialLink::Checksum(frame.data(), static_cast<int>(frame.size()));
    const int high = HexDigitValue(static_cast<char>(m_checksumDigits[0]));
    const int low = HexDigitValue(static_cast<char>(m_checksumDigits[1]));
    // A digit that is not hex fails the check instead of being compared.
    const bool checksumOk = high >= 0 && low >= 0 && high * 16 + low == expected;
    // A forced NAK is spent even on a frame whose checksum was wrong anyway. A NAKed frame is
    // neither recorded nor acted on.
    if (m_faults.nakFrames > 0 || !checksumOk) {
        if (m_faults.nakFrames > 0) {
            --m_faults.nakFrames;
        }
        Answer(Ctrl::NAK, atNs);
        m_state = State::AwaitFrame;
        return;
    }
    Answer(Ctrl::ACK, atNs);
    // stopAfter counts accepted frames down; at zero, exchanges stop from the next ENQ on, while
    // this frame is still handled below.
    if (m_faults.stopAfter > 0) {
        --m_faults.stopAfter;
    }
    // The frame is recorded and the observer told before any register handling, so a read is seen
    // before its reply is queued.
    m_received.push_back(m_text);
    if (m_observer) {
        m_observer(m_text);
    }
    // Idle is set before the register handling because a read moves the state on to AwaitReplyAck.
    m_state = State::Idle;
    HandleRegisterMessage(m_text, atNs);
}

void CameraEngine::HandleRegisterMessage(const std::string& text, std::int64_t atNs) {
    const auto bytes = RegisterMessageBytes(text);
    if (!bytes) {
        return;
    }
    const int memory = (*bytes)[0];
    const int command = (*bytes)[2];
    const int address = (*bytes)[3];
    // Bit 7 of the command chooses: clear writes, set reads. Register keys mask the bit away, so
    // both reach the same register.
    if ((command & 0x80) == 0) {
        // An ignored write is still acknowledged and recorded; only the stored value stays as it
        // was.
        if (!IgnoresWrite(memory, command, address)) {
            SetRegister(memory, command, address, {(*bytes)[4], (*bytes)[5], (*bytes)[6]});
        }
        return;
    }
    m_replyData.clear();
    // An unwritten register gives "000000"; the bytes 12 34 05 give "123405".
    for (std::uint8_t value : Register(memory, command, address)) {
        m_replyData += UpperHex(value);
    }
    m_state = State::AwaitReplyAck;
    SendReply(atNs);
}

bool CameraEngine::IgnoresWrite(int memory, int command, int address) const {
    // Only EEPROM writes can be ignored. Out-of-range indices and parameters without a write
    // command match nothing, and a match needs both command and address equal.
    if (memory != kEepromMemory) {
        return false;
    }
    return std::any_of(m_faults.ignoredWrites.begin(), m_faults.ignoredWrites.end(),
                       [&](int index) {
                           if (index < 0 || index >= kParamCount) {
                               return false;
                           }
                           const WriteRegister& target =
                               m_writeRegisters[static_cast<std::size_t>(index)];
                           return target.command != 0 && target.command == command &&
                                  target.address == address;
                       });
}

void CameraEngine::SendReply(std::int64_t atNs) {
    // Stray bytes go out ahead of the frame and are left out of the checksum, which covers only
    // STX through ETX.
    std::vector<std::uint8_t> bytes = m_faults.strayBytes;
    const std::size_t start = bytes.size();
    bytes.push_back(Ctrl::STX);
    bytes.insert(bytes.end(), m_replyData.begin(), m_replyData.end());
    bytes.push_back(Ctrl::ETX);
    int checksum =
        CSerialLink::Checksum(bytes.data() + start, static_cast<int>(bytes.size() - start));
    // XOR with 0xFF makes the checksum wrong whatever its value; the flag lets ProcessReplyAnswer
    // spend the count.
    m_replyCorrupted = m_faults.corruptReplies > 0;
    if (m_replyCorrupted) {
        checksum ^= 0xFF;
    }
    const std::string digits = UpperHex(static_cast<std::uint8_t>(checksum));
    bytes.insert(bytes.end(), digits.begin(), digits.end());
    // The reply waits the general delay plus the reply delay, counted from the byte that completed
    // the request or the NAK that asked again.
    Emit(bytes,
         atNs + static_cast<std::int64_t>(m_faults.delayMs + m_faults.replyDelayMs) * kNsPerMs);
}

void CameraEngine::Answer(std::uint8_t byte, std::int64_t atNs) {
    // A single control answer waits only the general delay.
    Emit({byte}, atNs + static_cast<std::int64_t>(m_faults.delayMs) * kNsPerMs);
}

void CameraEngine::Emit(const std::vector<std::uint8_t>& bytes, std::int64_t startNs) {
    for (std::uint8_t byte : bytes) {
        // Bytes queue behind anything still being sent, so a reply never overlaps an earlier ACK.
        const std::int64_t at = std::max(startNs, m_outputFreeNs) + ByteTimeNs();
        m_outputFreeNs = at;
        m_output.push_back({byte, at});
    }
}

CameraEngine::RegisterBytes CameraEngine::Register(int memory, int area, int address) const {
    // A missing entry reads as three zero bytes without adding one to the map.
    const auto found = m_registers.find(RegisterKey(memory, area, address));
    return found == m_registers.end() ? RegisterBytes{} : found->second;
}

void CameraEngine::SetRegister(int memory, int area, int address, const RegisterBytes& bytes) {
    m_registers[RegisterKey(memory, area, address)] = bytes;
}

Result<void> CameraEngine::SetIdentity(const CameraIdentity& identity) {
    // The check comes before any write, so a refused identity leaves the registers untouched.
    if (Result<void> fits = CheckIdentity(identity); !fits) {
        return fits;
    }
    const auto registers = IdentityRegisters(identity);
    for (std::size_t i = 0; i < registers.size(); ++i) {
        // Each value fills the low and then the high value byte, with a zero third byte: "AB" is
        // 0x4241, stored as 41 42 00.
        SetRegister(CameraIdentity::kMemory, CameraIdentity::kArea, static_cast<int>(i),
                    {static_cast<std::uint8_t>(registers[i] & 0xFF),
                     static_cast<std::uint8_t>(registers[i] >> 8), 0});
    }
    return {};
}

CameraIdentity CameraEngine::Identity() const {
    std::array<std::uint16_t, CameraIdentity::kRegisterCount> registers{};
    for (std::size_t i = 0; i < registers.size(); ++i) {
        const RegisterBytes bytes =
            Register(CameraIdentity::kMemory, CameraIdentity::kArea, static_cast<int>(i));
        // Only the first two value bytes count; the third is dropped, as SetIdentity leaves it
        // zero.
        registers[i] = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }
    return IdentityFromRegisters(registers);
}
