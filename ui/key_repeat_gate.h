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
//   knows; otherwise a repeat that arrives before that work had finished
//   (delivered by a loop the work ran) is stale.
// Times are when the event arrived, on a monotonic clock: an event's own
// time stamp cannot be compared with anything (an accessibility bridge
// re-posts key events with a time stamp of 0).
// A press that is no repeat always passes: every deliberate key press acts
// once.
class KeyRepeatGate {
public:
    // Whether to act on a press that arrived at `arrivedMs`; `stillBusy`:
    // the previous press's work is known to be under way still.
    bool Admit(bool autoRepeat, std::int64_t arrivedMs, bool stillBusy) const {
        if (!autoRepeat) {
            return true;
        }
        return !m_holdEnded && !stillBusy && (!m_busy || arrivedMs >= m_readyAt);
    }

    // A fresh press (no repeat) is acted on: its hold begins.
    void Pressed() { m_holdEnded = false; }

    // The press acted on has finished its work at `finishedMs`.
    void Done(std::int64_t finishedMs) {
        m_busy = true;
        m_readyAt = finishedMs;
    }

    // A box took the input while the key was held: its repeats act no more.
    void EndHold() { m_holdEnded = true; }

private:
    bool m_busy = false;
    bool m_holdEnded = false;
    std::int64_t m_readyAt = 0;
};
