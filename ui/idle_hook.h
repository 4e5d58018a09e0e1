#pragma once

#include <QObject>
#include <functional>

// Runs a handler whenever the event loop is about to wait for events (the
// framework's idle time), hung on QAbstractEventDispatcher::aboutToBlock.
// Not while a modal dialog, a message box or a menu is open: those run loops
// of their own, in which the framework's idle handler does not run either.
// The handler must not start waits of its own.
class IdleHook : public QObject {
public:
    // Needs the application object (the event dispatcher) to exist.
    explicit IdleHook(std::function<void()> handler, QObject* parent = nullptr);

private:
    void OnAboutToBlock();

    std::function<void()> m_handler;
    bool m_running = false;
};
