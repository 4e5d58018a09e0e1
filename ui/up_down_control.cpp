/*
 * Turns clicks on two auto-repeating arrow buttons, and Up and Down key presses on an attached
 * buddy, into Step calls. Step asks the request callback and moves the clamped position only when
 * the answer is 0.
 */
#include "up_down_control.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    for (QToolButton* button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        // The arrows never take the focus, so it stays with the buddy.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownControl::AttachArrowKeys(QWidget* buddy) {
    buddy->installEventFilter(this);
}

void UpDownControl::SetAccessibleNames(const QString& name) {
    setAccessibleName(name + QStringLiteral(" up-down"));
    m_up->setAccessibleName(name + QStringLiteral(" up"));
    m_down->setAccessibleName(name + QStringLiteral(" down"));
}

void UpDownControl::SetRange(int minimum, int maximum) {
    // Reversed bounds are accepted: SetRange(10, 0) gives 0 to 10, and the current position is
    // pulled into the new range.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
}

void UpDownControl::SetPos(int position) {
    m_position = std::clamp(position, m_minimum, m_maximum);
}

void UpDownControl::Step(int delta) {
    // A disabled control ignores both arrow clicks and buddy keys.
    if (!isEnabled()) {
        return;
    }
    const int answer = m_request ? m_request(m_position, delta) : 0;
    if (answer == 0) {
        // Clamped in SetPos: at the maximum of 100 another up step stays at 100.
        SetPos(m_position + delta);
    }
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? 1 : -1);
            // Consuming the key keeps it from the buddy; all other events pass through.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    // An odd height gives the extra pixel to the down arrow: a height of 21 splits into 10 and 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}
