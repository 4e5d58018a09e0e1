#pragma once

#include <QColor>

class QPalette;

// The WCAG contrast ratio of two colours, 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);

// The face of a checked push-like radio button in `palette`: the palette's
// highlight, made lighter or darker where it would stand out from an
// unchecked button's face by less than 4:1 (3:1 once a style has shaded
// both), so that the checked one of a group is plain to see in light and dark
// palettes alike.
QColor CheckedFaceColor(const QPalette& palette);

// The text on that face: the palette's highlighted text, or black or white
// where that reads better.
QColor CheckedTextColor(const QPalette& palette, const QColor& face);
