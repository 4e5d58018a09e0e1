#pragma once

#include "byte_channel.h"
#include "error_codes.h"
#include "monotonic_clock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// A clock the tests move by hand.
class VirtualClock final : public MonotonicClock {
public:
    std::int64_t NowMs() const override { return now; }
    std::int64_t now = 0;
};

// A byte channel that plays a camera from a script: each write is answered by
// the next scripted response, which becomes readable at once (or after a
// delay). A read that cannot be satisfied advances the virtual clock by its
// whole time-out and fails with -5, as the COM port does. Every write and
// every read is recorded with its time-out.
class ScriptedChannel final : public ByteChannel {
public:
    struct Response {
        std::string bytes; // what the camera sends back ("" = silence)
        std::int64_t delayMs = 0;
    };
    struct Call {
        std::string bytes; // written bytes (empty for reads)
        int count = 0;
        int timeoutMs = 0;
        std::int64_t atMs = 0; // virtual time of the call
    };

    explicit ScriptedChannel(VirtualClock& clock) : m_clock(clock) {}

    // Responses to the coming writes, in order; writes beyond the script get silence.
    void Script(std::vector<Response> responses) {
        for (auto& r : responses)
            m_script.push_back(std::move(r));
    }
    // Answers writes once the script is used up (an empty answer is silence).
    void SetResponder(std::function<std::string(const std::string& written)> responder) {
        m_responder = std::move(responder);
    }

    // Bytes that arrive on their own, `delayMs` from now (kept in order of arrival).
    void Arrive(std::string bytes, std::int64_t delayMs = 0) {
        const std::int64_t at = m_clock.now + delayMs;
        auto place = m_pending.end();
        while (place != m_pending.begin() && std::prev(place)->at > at)
            --place;
        m_pending.insert(place, {at, std::move(bytes)});
    }

    ChannelResult Write(const std::uint8_t* bytes, int count, int timeoutMs) override {
        writes.push_back({std::string(reinterpret_cast<const char*>(bytes), count), count,
                          timeoutMs, m_clock.now});
        if (!m_script.empty()) {
            Response r = std::move(m_script.front());
            m_script.pop_front();
            if (!r.bytes.empty())
                Arrive(std::move(r.bytes), r.delayMs);
        } else if (m_responder) {
            std::string answer = m_responder(writes.back().bytes);
            if (!answer.empty())
                Arrive(std::move(answer));
        }
        return count;
    }

    ChannelResult Read(std::uint8_t* buffer, int count, int timeoutMs) override {
        reads.push_back({{}, count, timeoutMs, m_clock.now});
        const std::int64_t deadline = m_clock.now + static_cast<std::int64_t>(count) * timeoutMs;
        int got = 0;
        while (got < count) {
            if (m_pending.empty() || m_pending.front().at > deadline) {
                m_clock.now = deadline;
                return ChannelFailure(ErrTimeout);
            }
            Pending& p = m_pending.front();
            if (p.at > m_clock.now)
                m_clock.now = p.at;
            buffer[got++] = static_cast<std::uint8_t>(p.bytes.front());
            p.bytes.erase(0, 1);
            if (p.bytes.empty())
                m_pending.pop_front();
        }
        return count;
    }

    ChannelResult Purge(int flags) override {
        purges.push_back(flags);
        if (flags & kPurgeRxClear) {
            // Only what has already arrived is discarded.
            while (!m_pending.empty() && m_pending.front().at <= m_clock.now)
                m_pending.pop_front();
        }
        return 0;
    }

    // All bytes written, concatenated.
    std::string Written() const {
        std::string all;
        for (const Call& w : writes)
            all += w.bytes;
        return all;
    }

    std::vector<Call> writes;
    std::vector<Call> reads;
    std::vector<int> purges;

private:
    struct Pending {
        std::int64_t at;
        std::string bytes;
    };
    VirtualClock& m_clock;
    std::deque<Response> m_script;
    std::function<std::string(const std::string&)> m_responder;
    std::deque<Pending> m_pending;
};
