// A picture's tint, as drawn: the tint skips the clear pixels, which must still draw exactly what tinting
// every pixel would (nothing), and the others exactly as tinted, at the picture's size and scaled.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "platform/image_qt.h"
#include "platform/picture_item_qt.h"

namespace {
// Every pixel through the tint's formula, then drawn as a picture draws itself.
QImage every_pixel_tinted(const QImage& source, const QColor& tint, QSize target) {
    QImage tinted = source.convertToFormat(QImage::Format_RGBA8888);
    const float t[4] = {float(tint.redF()), float(tint.greenF()), float(tint.blueF()), float(tint.alphaF())};
    for (int y = 0; y < tinted.height(); ++y) {
        uchar* px = tinted.scanLine(y);
        for (int i = 0; i < tinted.width() * 4; ++i) px[i] = static_cast<uchar>(float(px[i]) * t[i % 4] + 0.5f);
    }
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(target)), tinted);
    return out;
}

QImage drawn(PictureItem& item, QSize target) {
    item.setSize(QSizeF(target));
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    item.paint(&p);
    return out;
}
}  // namespace

TEST(PictureTint, ClearPixelsOfAnyColourDrawNothingAndTheRestAsEveryPixelTinted) {
    // Clear pixels that carry a colour (as a drawing program leaves them), between half-clear and solid ones.
    Image image(4, 3);
    const Rgba row[4] = {{255, 0, 0, 0}, {200, 100, 50, 128}, {255, 255, 255, 0}, {10, 200, 30, 255}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) image.set_pixel(x, y, row[(x + y) % 4]);
    const auto picture = std::make_shared<Picture>(image);
    const QImage& source = qimage_of(*picture);

    PictureItem item;
    item.set_picture(picture);
    const QImage untinted = drawn(item, {4, 3});
    struct Case {
        QColor tint;
        QSize target;
    };
    for (const Case& c : {Case{QColor("#ffc400"), {4, 3}}, Case{QColor("#ff5a4f"), {9, 7}}, Case{QColor("#80ffc400"), {2, 2}}}) {
        SCOPED_TRACE(c.tint.name(QColor::HexArgb).toStdString() + " at " + std::to_string(c.target.width()) + "x" +
                     std::to_string(c.target.height()));
        item.set_tint(c.tint);
        const QImage got = drawn(item, c.target);
        EXPECT_EQ(got, every_pixel_tinted(source, c.tint, c.target));
        if (c.target == QSize(4, 3)) {
            EXPECT_NE(got, untinted) << "the tint took effect";
        }
    }
}
