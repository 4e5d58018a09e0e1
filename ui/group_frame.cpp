/*
 * Paints a group box the way Windows does: an etched frame of two offset lines whose top edge sits
 * at half the font height, with the caption drawn over that edge on a strip of window colour.
 * paintEvent places the caption through CaptionRect, so the two always agree on where it lies.
 */
#include "group_frame.h"

#include <QPainter>
#include <QStyle>

GroupFrame::GroupFrame(const QString& title, bool centred, QWidget* parent)
    : QGroupBox(title, parent), m_centred(centred) {
    setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    // The box is only drawn; mouse events pass through to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect GroupFrame::CaptionRect() const {
    const QFontMetrics metrics = fontMetrics();
    QString text = title();
    // Ampersands mark mnemonics and are not drawn, so they are not measured: "&Port" measures as
    // "Port".
    text.remove(QLatin1Char('&'));
    const int width = metrics.horizontalAdvance(text);
    // Windows starts a left caption about one character in from the edge.
    const int inset = metrics.averageCharWidth();
    // Centred, a 200-pixel box with a 60-pixel caption gives x = 70.
    const int x = m_centred ? (this->width() - width) / 2 : inset;
    return QRect(x, 0, width, metrics.height());
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int middle = fontMetrics().height() / 2;
    // An etched edge: a shadow line with a light line beside it.
    const QRect edge = rect().adjusted(0, middle, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(edge.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(edge.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) {
        return;
    }
    const QRect caption = CaptionRect();
    // Two extra pixels on each side blank the frame line next to the caption text.
    painter.fillRect(caption.adjusted(-2, 0, 2, 0), palette().window());
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                          palette(), isEnabled(), title(), QPalette::WindowText);
}
