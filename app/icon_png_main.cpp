// vrq-icon-png OUTFILE
//
// Writes icon 128, the application icon, as a PNG file for the desktop's
// icon theme. Needs no display. Exit status 0 when the file was written, 1
// when it could not be, 2 for a wrong command line.
#include "icon_128.h"

#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTFILE\n", argv[0]);
        return 2;
    }
    const QImage icon(AppIconXpm());
    if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
