/*
 * Writes category-filtered diagnostic lines either to a caller-installed sink or to standard
 * error, stamped with the local time of day. The enabled categories are a bit mask parsed from
 * VRQ_DEBUG on first use and kept in an atomic, so DebugEnabled is a lock-free read. The sink is
 * replaced and called under one mutex.
 */
#include "diagnostic_log.h"

#include "ascii_text.h"
#include "write_all.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace {

constexpr DebugCategory kAll[] = {DebugCategory::Transport, DebugCategory::Rfc2217,
                                  DebugCategory::Serial, DebugCategory::Profile,
                                  DebugCategory::Ports};

unsigned Bit(DebugCategory category) {
    // Each category owns the bit at its enumerator's position, so Transport is 1 and Ports is 16.
    return 1u << static_cast<unsigned>(category);
}

unsigned CategoriesOf(const char* setting) {
    if (!setting) {
        return 0;
    }
    unsigned enabled = 0;
    const std::string text(setting);
    std::size_t start = 0;
    // The loop also handles an empty final word; "serial,,ALL" yields "serial", "" and "all" and
    // enables every category, while an empty setting enables none.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string word = AsciiLower(Trim(text.substr(start, end - start)));
        for (DebugCategory category : kAll) {
            if (word == "all" || word == DebugCategoryName(category)) {
                enabled |= Bit(category);
            }
        }
        start = end + 1;
    }
    return enabled;
}

std::atomic<unsigned>& Enabled() {
    // As a function-local static, it reads the environment on the first call only;
    // ReloadDebugCategories overwrites it later.
    static std::atomic<unsigned> enabled{CategoriesOf(std::getenv("VRQ_DEBUG"))};
    return enabled;
}

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

DebugSink& Sink() {
    static DebugSink sink;
    return sink;
}

} // namespace

const char* DebugCategoryName(DebugCategory category) {
    switch (category) {
    case DebugCategory::Transport:
        return "transport";
    case DebugCategory::Rfc2217:
        return "rfc2217";
    case DebugCategory::Serial:
        return "serial";
    case DebugCategory::Profile:
        return "profile";
    case DebugCategory::Ports:
        return "ports";
    }
    return "";
}

bool DebugEnabled(DebugCategory category) {
    return (Enabled().load(std::memory_order_relaxed) & Bit(category)) != 0;
}

void ReloadDebugCategories() {
    Enabled().store(CategoriesOf(std::getenv("VRQ_DEBUG")));
}

void SetDebugSink(DebugSink sink) {
    const std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

void DebugLine(DebugCategory category, const std::string& text) {
    if (!DebugEnabled(category)) {
        return;
    }
    {
        const std::lock_guard lock(SinkMutex());
        if (Sink()) {
            // The sink runs with the non-recursive mutex held, so it must not call SetDebugSink or
            // log an enabled category through DebugLine.
            Sink()(category, text);
            return;
        }
    }
    // One write for the whole line, so lines of several threads never mix.
    WriteAll(STDERR_FILENO,
             TimeOfDay(EpochMs()) + " vrq." + DebugCategoryName(category) + ": " + text + "\n");
}

std::int64_t EpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string TimeOfDay(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    // The 16-byte buffer holds the 12 characters of "HH:MM:SS.mmm" and its terminator.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(epochMs % 1000));
    return text;
}
