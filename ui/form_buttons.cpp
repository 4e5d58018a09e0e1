/*
 * Two radio-button classes that stay checked when clicked, because their check state only ever
 * moves to checked and they are not auto-exclusive. Unmodified arrow keys go to a form-supplied
 * handler. The push-button variant paints its checked state itself, pressed and in the checked
 * face colours.
 */
#include "form_buttons.h"

#include "checked_face.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

int RadioArrowStep(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Down:
    case Qt::Key_Right:
        return 1;
    default:
        return 0;
    }
}

namespace {

// Qt's own arrow handling would move the focus among siblings that are not
// in the button's group, so arrows go to the form, and only to it.
bool HandleArrow(const RadioArrowHandler& handler, QAbstractButton* button, QKeyEvent* event) {
    const int step = RadioArrowStep(event->key());
    // With Ctrl or Alt held, or with a non-arrow key, false hands the key back to Qt's own
    // handling.
    if (step == 0 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    // True keeps Qt from moving focus. When there is no handler or the handler declines, the event
    // is ignored so it goes on to the parent.
    if (!handler || !handler(button, step)) {
        event->ignore();
    }
    return true;
}

} // namespace

AutoRadioButton::AutoRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
    // Exclusivity within the group is left to the form; nextCheckState below keeps a click from
    // unchecking.
    setAutoExclusive(false);
}

void AutoRadioButton::nextCheckState() {
    setChecked(true);
}

void AutoRadioButton::keyPressEvent(QKeyEvent* event) {
    if (!HandleArrow(m_arrows, this, event)) {
        QRadioButton::keyPressEvent(event);
    }
}

PushRadioButton::PushRadioButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setCheckable(true);
    setAutoExclusive(false);
    // Off so that Enter never treats this button as a default button.
    setAutoDefault(false);
}

void PushRadioButton::nextCheckState() {
    setChecked(true);
}

void PushRadioButton::keyPressEvent(QKeyEvent* event) {
    if (!HandleArrow(m_arrows, this, event)) {
        QPushButton::keyPressEvent(event);
    }
}

void PushRadioButton::paintEvent(QPaintEvent* event) {
    if (!isChecked()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The checked state is drawn sunken and on, with face and text colours set for both active and
    // inactive groups.
    option.state |= QStyle::State_Sunken | QStyle::State_On;
    const QColor face = CheckedFaceColor(palette());
    const QColor text = CheckedTextColor(palette(), face);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        option.palette.setColor(group, QPalette::Button, face);
        option.palette.setColor(group, QPalette::ButtonText, text);
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}
