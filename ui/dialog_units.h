#pragma once

#include <QFont>
#include <QRect>

struct DialogTemplate;

// The installed font that stands for a template's font. "MS Sans Serif" 8
// and its kin become DejaVu Sans at the pixel size Windows gives 8 points on
// a 96 dpi screen, with Noto Sans CJK JP for the Japanese glyphs.
QFont DialogFont(const DialogTemplate& dialog);

// Dialog units of a font, as Windows counts them: one horizontal unit is a
// quarter of the average width of the letters a-z and A-Z, one vertical unit
// an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

    int X(int units) const; // a horizontal position or length in pixels
    int Y(int units) const; // a vertical position or length in pixels

    // A template rectangle in pixels; the right and bottom edges are mapped
    // on their own, so neighbouring controls keep touching.
    QRect Map(int x, int y, int width, int height) const;

private:
    int m_baseX;
    int m_baseY;
};
