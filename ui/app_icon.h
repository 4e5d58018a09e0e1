#pragma once

#include <QIcon>
#include <QPixmap>

// Icon 128, the application icon, for windows and the About box.
QIcon AppIcon();
QPixmap AppIconPixmap(int size);
