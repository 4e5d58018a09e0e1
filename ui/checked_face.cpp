#include "checked_face.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// Above the 3:1 that a checked face needs: styles shade a button's face
// (Fusion lightens it), which takes some of the difference away again.
constexpr double kFaceContrast = 4.0;
constexpr double kTextContrast = 4.5;

double Channel(double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor CheckedFaceColor(const QPalette& palette) {
    const QColor unchecked = palette.color(QPalette::Active, QPalette::Button);
    QColor face = palette.color(QPalette::Active, QPalette::Highlight);
    // Away from the unchecked face: darker on a light face, lighter on a dark one.
    const bool darken = Luminance(unchecked) > 0.18;
    for (int step = 0; step < 40 && ContrastRatio(face, unchecked) < kFaceContrast; ++step) {
        face = darken ? face.darker(110) : face.lighter(115);
        if (!darken && face.value() == 0) {
            face = QColor(40, 40, 40);
        }
    }
    return face;
}

QColor CheckedTextColor(const QPalette& palette, const QColor& face) {
    const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
    if (ContrastRatio(text, face) >= kTextContrast) {
        return text;
    }
    return ContrastRatio(Qt::black, face) > ContrastRatio(Qt::white, face) ? QColor(Qt::black)
                                                                           : QColor(Qt::white);
}
