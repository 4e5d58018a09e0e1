/*
 * Decodes the embedded image into the application icon, whole or fitted within a square.
 */
#include "app_icon.h"

#include "icon_128.h"

QPixmap AppIconPixmap(int size) {
    const QPixmap icon(AppIconXpm());
    return icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon AppIcon() {
    return QIcon(QPixmap(AppIconXpm()));
}
