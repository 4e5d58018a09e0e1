#pragma once

#include <cstdint>
#include <vector>

// The misbehaviours a simulated camera can be told to show. The counters are
// live: the engine counts them down as it uses them, so replacing the set
// starts every count afresh.
struct FaultSet {
    // Answers nothing at all; every received byte is dropped.
    bool silent = false;
    // The next n complete frames are answered with NAK, whatever their checksum.
    int nakFrames = 0;
    // Reply frames carry a wrong checksum until the PC has answered n of them
    // (with NAK, or ACK). A resent reply that the PC drops unanswered, as it
    // does before starting over with ENQ, does not count.
    int corruptReplies = 0;
    // Sent before every reply frame (also before a resent one).
    std::vector<std::uint8_t> strayBytes;
    // Exchanges still answered before the camera falls silent; -1 for ever.
    int stopAfter = -1;
    // Every answer (ACK, NAK, reply frame) leaves this long after the byte
    // that called for it arrived.
    int delayMs = 0;
    // Reply frames wait this much longer on top of delayMs.
    int replyDelayMs = 0;
    // Wire speed in baud; 0 for an unpaced line. A paced line carries one byte
    // per 10 bit times in each direction.
    int paceBaud = 0;
    // Writes of these parameters (by index) are acknowledged, but their
    // registers keep the value they had, as firmware refusing a value or an
    // EEPROM write that did not take would. Rows sharing a register share
    // the fault.
    std::vector<int> ignoredWrites;

    bool operator==(const FaultSet&) const = default;
};
