// vrq-icon-png SVGFILE SIZE OUTFILE
//
// Draws the application's SVG icon as a SIZE by SIZE PNG file for the
// desktop's icon theme, so that every size comes from the one drawing. Needs
// no display. Exit status 0 when the file was written, 1 when it could not
// be, 2 for a wrong command line.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    bool sizeIsNumber = false;
    const int size = argc == 4 ? QString::fromLocal8Bit(argv[2]).toInt(&sizeIsNumber) : 0;
    if (!sizeIsNumber || size < 1 || size > 4096) {
        std::fprintf(stderr, "usage: %s SVGFILE SIZE OUTFILE (SIZE 1 to 4096)\n", argv[0]);
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "cannot read the drawing %s\n", argv[1]);
        return 1;
    }
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter);
    }
    if (!icon.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
