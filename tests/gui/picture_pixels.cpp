// A picture is drawn from a texture shared with every item showing the same picture, tint and size; it
// must draw exactly what pictures drew as painted items, their picture turned into RGBA rows, every
// pixel of it tinted, then drawn smooth, with OpenGL and with the software scene graph. Each case puts
// a picture and such a painted item side by side in one window, renders it and compares their pixels:
// the shipped pictures as the meter shows them, and small pictures of every kind a picture can be
// (indexed or RGBA, with and without alpha, clear pixels carrying colours) in several tints, drawn at
// their own size, shrunk, magnified and kept in proportion off whole pixels.
//
//   picture_pixels [software]   (run by picture_pixels.sh on a private Xvfb display, both ways)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "scene_graph_asked.h"
#include "platform/image.h"
#include "platform/image_qt.h"
#include "platform/picture_item_qt.h"

namespace {
// Paints what a picture showed as a painted item of its own: its RGBA rows, every pixel tinted, drawn
// smooth into the item (kept in proportion when asked).
class PaintedReference : public QQuickPaintedItem {
public:
    PaintedReference(const PictureItem& source, QQuickItem* parent) : QQuickPaintedItem(parent), source_(source) {
        setAntialiasing(true);
    }
    void paint(QPainter* painter) override {
        QImage image = qimage_of(*source_.picture()).convertToFormat(QImage::Format_RGBA8888);
        const QColor tint = source_.tint();
        const float t[4] = {float(tint.redF()), float(tint.greenF()), float(tint.blueF()), float(tint.alphaF())};
        for (int y = 0; y < image.height(); ++y) {
            uchar* px = image.scanLine(y);
            for (int i = 0; i < image.width() * 4; ++i) px[i] = static_cast<uchar>(float(px[i]) * t[i % 4] + 0.5f);
        }
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        QRectF target = boundingRect();
        if (source_.preserve_aspect()) {
            const QSizeF s = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(s.width(), s.height()) / 2, s);
        }
        painter->drawImage(target, image);
    }

private:
    const PictureItem& source_;
};

// A 16 x 16 picture of 256 colours, neighbours far apart: clear ones carrying colours, half-clear and
// solid ones (only solid ones when not `alpha`), as an indexed picture (drawn from its colour table, as
// the packed pictures are) or as RGBA rows.
PictureRef fixture(bool indexed, bool alpha) {
    QImage rows(16, 16, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i) {
        const int v = (i * 37 + 11) & 255;
        const int a = i % 8 == 0 ? 0 : i % 8 == 1 ? 255 : (i * 91 + 3) & 255;
        colours.push_back(qRgba(v, 255 - v, (v * 7) & 255, alpha ? a : 255));
    }
    rows.setColorTable(colours);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) rows.scanLine(y)[x] = static_cast<uchar>(((x * 16 + y) * 73) & 255);
    auto picture = std::make_shared<Picture>(image_from_qimage(rows),
                                             std::string(indexed ? "indexed" : "rgba") + (alpha ? "" : ", solid"));
    if (indexed) picture->drawing_cache() = std::make_shared<const MadeOnce<QImage>>(rows);
    return picture;
}

struct Case {
    PictureRef picture;
    QColor tint;
    QSizeF size;
    bool preserve_aspect;
    qreal scale;  // of the row holding the pair, as the digit windows scale their glyphs
};
}  // namespace

int main(int argc, char** argv) {
    const bool software = ask_scene_graph(argc, argv);
    QGuiApplication app(argc, argv);
    const auto shipped = [](const char* name) { return asset_picture(name); };
    std::vector<Case> cases = {
        {shipped("glyph_8"), Qt::white, {40, 72}, false, 1.0},
        {shipped("glyph_3"), Qt::white, {40, 72}, false, 1.6},   // the fare's glyphs, magnified
        {shipped("glyph_10"), Qt::white, {40, 72}, false, 0.8},  // price and distance, shrunk (indexed)
        {shipped("icon_settings"), QColor("#ffc400"), {34, 34}, true, 1.0},
        {shipped("icon_taxi"), Qt::white, {70, 42}, true, 1.0},  // a wide picture kept in proportion
        {shipped("icon_stop"), QColor("#ff5a4f"), {36, 36}, true, 1.15},
        {shipped("sp_taxi_play"), QColor("#141414"), {38, 38}, true, 1.0},
        // The same picture in another tint and at another size.
        {shipped("glyph_8"), QColor("#ffc400"), {40, 72}, false, 1.0},
        {shipped("glyph_8"), Qt::white, {30, 54}, false, 1.0},
    };
    struct Size {
        QSizeF size;
        bool preserve_aspect;
    };
    // Its own size, shrunk (once to less than half), magnified, and in proportion in a wider box (off
    // whole pixels).
    const Size sizes[] = {
        {{16, 16}, false}, {{10, 7}, false}, {{5, 3}, false}, {{40, 40}, false}, {{23.4, 13}, true}};
    for (const bool indexed : {true, false})
        for (const bool alpha : {true, false}) {
            const PictureRef picture = fixture(indexed, alpha);
            for (const QColor& tint : {QColor(Qt::white), QColor("#ffc400"), QColor("#80ff5a4f"), QColor("#141414")})
                for (const Size& s : sizes) cases.push_back({picture, tint, s.size, s.preserve_aspect, 1.0});
        }
    QQuickWindow window;
    window.resize(900, 960);
    window.setColor(QColor("#0d0e11"));
    window.show();
    int failed = 0;
    // The cases in frames of as many strips as the window holds, every case on its own strip, so that
    // items of different tints and sizes showing one picture are drawn together, as the meter draws them.
    const qreal gap = 200;  // whole pixels at every case's scale
    for (std::size_t first = 0; first < cases.size();) {
        std::vector<std::unique_ptr<QQuickItem>> rows;
        std::vector<QRect> areas;
        std::size_t end = first;
        for (int top = 0; end < cases.size(); ++end) {
            const Case& c = cases[end];
            const QRect area(0, top, qCeil(c.size.width() * c.scale) + 2, qCeil(c.size.height() * c.scale) + 2);
            if (area.bottom() >= window.height()) break;
            auto& row = rows.emplace_back(std::make_unique<QQuickItem>(window.contentItem()));
            row->setY(top);
            row->setTransformOrigin(QQuickItem::TopLeft);
            row->setScale(c.scale);
            auto* picture = new PictureItem(row.get());
            picture->set_picture(c.picture);
            picture->set_tint(c.tint);
            picture->set_preserve_aspect(c.preserve_aspect);
            picture->setSize(c.size);
            auto* reference = new PaintedReference(*picture, row.get());
            reference->setSize(c.size);
            reference->setX(gap);
            // Another item with the same picture, tint and size shares the texture: it must draw the same.
            auto* twin = new PictureItem(row.get());
            twin->set_picture(picture->picture());
            twin->set_tint(c.tint);
            twin->set_preserve_aspect(c.preserve_aspect);
            twin->setSize(c.size);
            twin->setX(2 * gap);
            areas.push_back(area);
            top += area.height() + 4;
        }
        const QImage shot = window.grabWindow();
        for (std::size_t i = first; i < end; ++i) {
            const Case& c = cases[i];
            const QRect area = areas[i - first];
            const QImage drawn = shot.copy(area), painted = shot.copy(area.translated(qRound(gap * c.scale), 0)),
                         shared = shot.copy(area.translated(qRound(2 * gap * c.scale), 0));
            // A blank frame would pass as well: the picture must have drawn something.
            bool blank = true;
            for (int y = 0; y < drawn.height() && blank; ++y)
                for (int x = 0; x < drawn.width() && blank; ++x)
                    blank = drawn.pixel(x, y) == shot.pixel(area.right() + 1, area.top());
            const bool ok = !blank && drawn == painted && drawn == shared;
            std::printf("%-4s %s tint %s %gx%g aspect %d scale %g%s\n", ok ? "ok" : "FAIL", c.picture->name().c_str(),
                        qPrintable(c.tint.name(QColor::HexArgb)), c.size.width(), c.size.height(), c.preserve_aspect,
                        c.scale, blank ? " (nothing drawn)" : "");
            if (!ok) ++failed;
        }
        first = end;
    }
    failed += wrong_scene_graph(window, software);
    return failed == 0 ? 0 : 1;
}
