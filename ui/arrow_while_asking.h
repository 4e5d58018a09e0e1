#pragma once

#include <QApplication>

// A prompt or dialog waits for an answer: it shows the ordinary arrow, also
// while an operation under way has set the busy cursor.
class ArrowWhileAsking {
public:
    ArrowWhileAsking() : m_busy(QApplication::overrideCursor() != nullptr) {
        if (m_busy) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~ArrowWhileAsking() {
        if (m_busy) {
            QApplication::restoreOverrideCursor();
        }
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    bool m_busy;
};
