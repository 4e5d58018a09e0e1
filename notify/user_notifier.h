#pragma once

#include <string>

// Everything the core has to show a person goes through this interface: the
// GUI implements it with message boxes and the status bar, vrqctl with
// standard error, and the tests record what arrives.
class UserNotifier {
public:
    virtual ~UserNotifier() = default;

    // The stop-icon error box captioned with the application title. `detail`
    // is the operating system's reason where one is known (may be empty).
    virtual void ShowError(const std::string& text, const std::string& detail) = 0;

    // An ownerless box with its own caption and the stop icon (the Camera Link
    // board messages).
    virtual void ShowBoardMessage(const std::string& text, const std::string& caption) = 0;

    // The first pane of the status bar, repainted at once.
    virtual void SetStatusText(const std::string& text) = 0;

    virtual bool HasMainWindow() const = 0;

    // `done` of the `total` exchanges of a long operation are complete.
    virtual void SetProgress(int /*done*/, int /*total*/) {}

    // Whether the rows of a whole-camera read or write each show their
    // progress text too (a window that shows its work as it goes); by
    // default they show none.
    virtual bool ShowsRowProgress() const { return false; }
};

// The calling thread's own notifier where it has one, else the one installed
// for the process; a silent one until somebody installs theirs.
UserNotifier& CurrentNotifier();

// Installs `notifier` (not owned) and returns the one it replaces; nullptr
// restores the silent notifier.
UserNotifier* InstallNotifier(UserNotifier* notifier);

// Installs `notifier` (not owned) for the calling thread only, in front of the
// process's; returns the one it replaces. nullptr removes it. Several camera
// units at work on their own threads report this way, each to its own.
UserNotifier* InstallThreadNotifier(UserNotifier* notifier);
