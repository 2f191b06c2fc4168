#include "platform/picture_item_qt.h"

#include "platform/text_fit_qt.h"

#include "platform/image_qt.h"

#include <QPainter>
#include <QQmlEngine>

PictureItem::PictureItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void register_scene_types() {
    qmlRegisterType<PictureItem>("Taximeter", 1, 0, "Picture");
    // One Theme for the whole scene, so a template (the glyph) reads the same sizes as the screens.
    qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:/qml/Theme.qml")), "Taximeter", 1, 0, "Theme");
    register_text_fit();
}

void PictureItem::set_source(const QString& s) {
    if (s == source_) return;
    source_ = s;
    set_picture(s.isEmpty() ? nullptr : asset_picture(s.toStdString()));
    emit sourceChanged();
}

void PictureItem::set_tint(const QColor& c) {
    if (c == tint_) return;
    tint_ = c;
    rebuild();
    emit tintChanged();
}

void PictureItem::set_preserve_aspect(bool v) {
    preserve_aspect_ = v;
    update();
}

void PictureItem::set_picture(PictureRef p) {
    if (p == picture_) return;
    picture_ = std::move(p);
    rebuild();
}

// Changes only mark the tinted picture stale; it is made when the item is next painted, once however
// many changes came before, and never for an item that is not painted.
void PictureItem::rebuild() {
    stale_ = true;
    update();
}

void PictureItem::make_tinted() {
    stale_ = false;
    if (!picture_) {
        tinted_ = QImage();
    } else {
        tinted_ = qimage_of(*picture_).convertToFormat(QImage::Format_RGBA8888);
        if (tint_ != QColor(Qt::white)) {
            const float tr = static_cast<float>(tint_.redF()), tg = static_cast<float>(tint_.greenF());
            const float tb = static_cast<float>(tint_.blueF()), ta = static_cast<float>(tint_.alphaF());
            // Each channel's 256 results, from the same formula, looked up per pixel.
            std::uint8_t r[256], g[256], b[256], a[256];
            for (int v = 0; v < 256; ++v) {
                r[v] = static_cast<std::uint8_t>(static_cast<float>(v) * tr + 0.5f);
                g[v] = static_cast<std::uint8_t>(static_cast<float>(v) * tg + 0.5f);
                b[v] = static_cast<std::uint8_t>(static_cast<float>(v) * tb + 0.5f);
                a[v] = static_cast<std::uint8_t>(static_cast<float>(v) * ta + 0.5f);
            }
            for (int y = 0; y < tinted_.height(); ++y) {
                auto* px = reinterpret_cast<Rgba*>(tinted_.scanLine(y));
                for (int x = 0; x < tinted_.width(); ++x) px[x] = {r[px[x].r], g[px[x].g], b[px[x].b], a[px[x].a]};
            }
        }
    }
}

void PictureItem::paint(QPainter* painter) {
    if (stale_) make_tinted();
    if (tinted_.isNull()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF target = boundingRect();
    if (preserve_aspect_) {
        QSizeF s = QSizeF(tinted_.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center().x() - s.width() / 2, target.center().y() - s.height() / 2, s.width(),
                        s.height());
    }
    painter->drawImage(target, tinted_);
}
