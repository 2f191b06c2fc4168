/*
 * Wraps the packed picture, or else the PNG resource, in a one-pixmap QIcon.
 */
#include "app/app_icon.h"

#include <QPixmap>

#include "platform/image_qt.h"

QIcon app_icon() {
    const PictureRef icon = asset_picture("app_icon");
    return QIcon(QPixmap::fromImage(icon ? qimage_of(*icon) : read_image_file(QStringLiteral(":/assets/app_icon.png"))));
}
