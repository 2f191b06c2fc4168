// The window's icon is the shipped picture, pixel for pixel, though it is drawn from the pack.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/app_icon.h"
#include "platform/image_qt.h"

TEST(AppIcon, IsTheShippedPictureAtItsOwnSize) {
    const QImage png = read_image_file(QStringLiteral(":/assets/app_icon.png"));
    ASSERT_FALSE(png.isNull());
    const QIcon icon = app_icon();
    ASSERT_FALSE(icon.isNull());
    ASSERT_EQ(icon.availableSizes(), QList<QSize>{png.size()});
    const QImage drawn = icon.pixmap(png.size()).toImage().convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(drawn, png.convertToFormat(QImage::Format_RGBA8888));
}
