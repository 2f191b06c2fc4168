// A picture is drawn from a texture shared with every item showing the same picture, tint and size; it
// must draw exactly what a painted item painting the same picture draws, with OpenGL and with the
// software scene graph. Each case puts a picture and such a painted item side by side in one window,
// renders it and compares their pixels.
//
//   picture_pixels [software]   (run by picture_pixels.sh on a private Xvfb display, both ways)
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <cstdio>
#include <memory>
#include <vector>

#include "scene_graph_asked.h"
#include "platform/image.h"
#include "platform/picture_item_qt.h"

namespace {
// Paints what a picture paints, as a painted item of its own: what the pictures drew before.
class PaintedReference : public QQuickPaintedItem {
public:
    PaintedReference(PictureItem& source, QQuickItem* parent) : QQuickPaintedItem(parent), source_(source) {
        setAntialiasing(true);
    }
    void paint(QPainter* painter) override { source_.paint(painter); }

private:
    PictureItem& source_;
};

struct Case {
    const char* picture;
    QColor tint;
    QSizeF size;
    bool preserve_aspect;
    qreal scale;  // of the row holding the pair, as the digit windows scale their glyphs
};
}  // namespace

int main(int argc, char** argv) {
    const bool software = ask_scene_graph(argc, argv);
    QGuiApplication app(argc, argv);
    const std::vector<Case> cases = {
        {"glyph_8", Qt::white, {40, 72}, false, 1.0},
        {"glyph_3", Qt::white, {40, 72}, false, 1.6},   // the fare's glyphs, magnified
        {"glyph_10", Qt::white, {40, 72}, false, 0.8},  // price and distance, shrunk
        {"icon_settings", QColor("#ffc400"), {34, 34}, true, 1.0},
        {"icon_taxi", Qt::white, {70, 42}, true, 1.0},  // a wide picture kept in proportion
        {"icon_stop", QColor("#ff5a4f"), {36, 36}, true, 1.15},
        // The same picture in another tint and at another size.
        {"glyph_8", QColor("#ffc400"), {40, 72}, false, 1.0},
        {"glyph_8", Qt::white, {30, 54}, false, 1.0},
    };
    QQuickWindow window;
    window.resize(900, 960);
    window.setColor(QColor("#0d0e11"));
    window.show();
    int failed = 0;
    // Every case on its own strip of one frame, so that items of different tints and sizes showing one
    // picture are drawn together, as the meter draws them.
    std::vector<std::unique_ptr<QQuickItem>> rows;
    std::vector<QRect> areas;
    const qreal gap = 200;  // whole pixels at every case's scale
    int top = 0;
    for (const Case& c : cases) {
        auto& row = rows.emplace_back(std::make_unique<QQuickItem>(window.contentItem()));
        row->setY(top);
        row->setTransformOrigin(QQuickItem::TopLeft);
        row->setScale(c.scale);
        auto* picture = new PictureItem(row.get());
        picture->set_picture(asset_picture(c.picture));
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
        areas.emplace_back(0, top, qCeil(c.size.width() * c.scale) + 2, qCeil(c.size.height() * c.scale) + 2);
        top += areas.back().height() + 4;
    }
    const QImage shot = window.grabWindow();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QRect area = areas[i];
        const QImage drawn = shot.copy(area), painted = shot.copy(area.translated(qRound(gap * c.scale), 0)),
                     shared = shot.copy(area.translated(qRound(2 * gap * c.scale), 0));
        // A blank frame would pass as well: the picture must have drawn something.
        bool blank = true;
        for (int y = 0; y < drawn.height() && blank; ++y)
            for (int x = 0; x < drawn.width() && blank; ++x) blank = drawn.pixel(x, y) == shot.pixel(area.right() + 1, area.top());
        const bool ok = !blank && drawn == painted && drawn == shared;
        std::printf("%-4s %s tint %s %gx%g aspect %d scale %g%s\n", ok ? "ok" : "FAIL", c.picture,
                    qPrintable(c.tint.name()), c.size.width(), c.size.height(), c.preserve_aspect, c.scale,
                    blank ? " (nothing drawn)" : "");
        if (!ok) ++failed;
    }
    failed += wrong_scene_graph(window, software);
    return failed == 0 ? 0 : 1;
}
