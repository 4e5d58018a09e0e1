/*
 * Calls the stored handler each time the event dispatcher is about to block, except while a modal
 * or popup widget is active.
 */
#include "idle_hook.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

IdleHook::IdleHook(std::function<void()> handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &IdleHook::OnAboutToBlock);
    }
}

void IdleHook::OnAboutToBlock() {
    if (m_running || !m_handler || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget()) {
        return;
    }
    // The flag stops a nested event loop started by the handler from calling it again.
    m_running = true;
    m_handler();
    m_running = false;
}
