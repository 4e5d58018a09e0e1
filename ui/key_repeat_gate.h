#pragma once

#include <cstdint>

// Holding a key down makes the system repeat its press. A repeat acts only
// as part of a hold the operator still means:
// - Not once a box has taken the input (a failed write's error box): the
//   repeats that arrive after it, with the key still held, would act again
//   with nobody having asked. The next fresh press acts again.
// - Not when it queued up behind the previous press's work (a camera write
//   answered at 9600 baud takes longer than the repeat interval), or the
//   repeats would go on acting long after the key is let go. The caller
//   tells whether the previous press's work is still under way where it
//   knows; otherwise a repeat made before that work had finished is stale.
// A press that is no repeat always passes: every deliberate key press acts
// once.
class KeyRepeatGate {
public:
    // Whether to act on a press made at `timestamp` (the key event's time in
    // milliseconds); `stillBusy`: the previous press's work is known to be
    // under way still.
    bool Admit(bool autoRepeat, std::uint64_t timestamp, bool stillBusy) const {
        if (!autoRepeat) {
            return true;
        }
        return !m_holdEnded && !stillBusy && (!m_busy || timestamp >= m_readyAt);
    }

    // A fresh press (no repeat) is acted on: its hold begins.
    void Pressed() { m_holdEnded = false; }

    // The press made at `timestamp` was acted on, which took `elapsedMs`.
    void Done(std::uint64_t timestamp, std::int64_t elapsedMs) {
        m_busy = true;
        m_readyAt = timestamp + static_cast<std::uint64_t>(elapsedMs > 0 ? elapsedMs : 0);
    }

    // A box took the input while the key was held: its repeats act no more.
    void EndHold() { m_holdEnded = true; }

private:
    bool m_busy = false;
    bool m_holdEnded = false;
    std::uint64_t m_readyAt = 0;
};
