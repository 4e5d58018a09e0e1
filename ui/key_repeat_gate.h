#pragma once

#include <cstdint>

// Holding a key down makes the system repeat its press; when acting on a
// press takes longer than the repeat interval (a camera write answered at
// 9600 baud), the repeats queue up and would go on acting long after the key
// is let go. The gate lets a repeated press through only when it was made
// after the previous press's work had finished. A press that is no repeat
// always passes: every deliberate key press acts once.
class KeyRepeatGate {
public:
    // Whether to act on a press made at `timestamp` (the key event's time in
    // milliseconds).
    bool Admit(bool autoRepeat, std::uint64_t timestamp) const {
        return !autoRepeat || !m_busy || timestamp >= m_readyAt;
    }

    // The press made at `timestamp` was acted on, which took `elapsedMs`.
    void Done(std::uint64_t timestamp, std::int64_t elapsedMs) {
        m_busy = true;
        m_readyAt = timestamp + static_cast<std::uint64_t>(elapsedMs > 0 ? elapsedMs : 0);
    }

private:
    bool m_busy = false;
    std::uint64_t m_readyAt = 0;
};
