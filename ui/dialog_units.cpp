#include "dialog_units.h"

#include "dialog_template.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace {

// Rounds a * b / c to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

QFont DialogFont(const DialogTemplate& dialog) {
    QFont font;
    font.setFamilies(
        QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")});
    font.setStyleHint(QFont::SansSerif);
    const int points = dialog.fontPointSize > 0 ? dialog.fontPointSize : 8;
    font.setPixelSize(MulDiv(points, 96, 72));
    // DejaVu Sans sets lower-case letters a little wider, against its average
    // width, than the original font; drawing it at 97 % of its advance lets
    // the texts fit their controls as they do on Windows, while the dialog
    // units of the narrowed font stay those of the full one (7 by 13 pixels).
    font.setLetterSpacing(QFont::PercentageSpacing, 97);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int total = metrics.horizontalAdvance(letters);
    m_baseX = std::max(1, (total / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const {
    return MulDiv(units, m_baseX, 4);
}

int DialogUnits::Y(int units) const {
    return MulDiv(units, m_baseY, 8);
}

QRect DialogUnits::Map(int x, int y, int width, int height) const {
    const int left = X(x);
    const int top = Y(y);
    return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}
