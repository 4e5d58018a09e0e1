#pragma once

#include "key_repeat_gate.h"

#include <QScrollBar>
#include <cstdint>
#include <functional>

// A scroll-bar control as Windows has it: arrows, trough, thumb drag and the
// keys report what the user asked for (ScrollCode values) and nothing moves
// by itself. The handler decides and calls SetPos; while the thumb is
// dragged it follows the mouse, and when it is let go it shows the position
// last set, so a refused move leaves the old value on view.
class NotifyScrollBar : public QScrollBar {
public:
    // Receives (code, position): the tracked thumb position for kThumbTrack
    // and kThumbPosition, the current position otherwise.
    using Notify = std::function<void(int code, int position)>;

    NotifyScrollBar(Qt::Orientation orientation, QWidget* parent);

    void SetNotify(Notify notify) { m_notify = std::move(notify); }

    // The range; the position is kept within it.
    void SetRange(int minimum, int maximum);
    // The position, kept within the range.
    void SetPos(int position);
    int Pos() const { return m_position; }

    // A step or a position asked for from outside the mouse and the keys (a
    // screen reader): reported as the arrows and the thumb report theirs,
    // `code` at `position`, then the end of the scroll.
    void Request(int code, int position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnAction(int action);
    void OnThumbReleased();
    void EndMouseHold();
    static bool CameraWaiting();
    bool UnderABox() const;
    void Send(int code, int position);
    static int KeyCode(int key);
    static std::int64_t MonotonicMs();
    void SendForKey(const QKeyEvent& event, int code);

    Notify m_notify;
    int m_position = 0;
    bool m_setting = false;
    bool m_mouseDown = false;
    KeyRepeatGate m_keyRepeat;
};
