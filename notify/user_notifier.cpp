/*
 * Chooses where user messages go: a per-thread notifier first, then the process-wide installed
 * one, then a notifier that drops everything and reports no main window.
 */
#include "user_notifier.h"

namespace {

class SilentNotifier final : public UserNotifier {
public:
    void ShowError(const std::string&, const std::string&) override {}
    void ShowBoardMessage(const std::string&, const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    bool HasMainWindow() const override { return false; }
};

SilentNotifier silentNotifier;
UserNotifier* installedNotifier = nullptr;
// Set per thread, so one thread can redirect its messages without affecting others.
thread_local UserNotifier* threadNotifier = nullptr;

} // namespace

UserNotifier& CurrentNotifier() {
    if (threadNotifier) {
        return *threadNotifier;
    }
    return installedNotifier ? *installedNotifier : silentNotifier;
}

// Returns the one it replaces, so the caller can put it back later; nullptr restores the silent
// fallback.
UserNotifier* InstallNotifier(UserNotifier* notifier) {
    UserNotifier* previous = installedNotifier;
    installedNotifier = notifier;
    return previous;
}

UserNotifier* InstallThreadNotifier(UserNotifier* notifier) {
    UserNotifier* previous = threadNotifier;
    threadNotifier = notifier;
    return previous;
}
