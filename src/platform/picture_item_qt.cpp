#include "platform/picture_item_qt.h"

#include "platform/text_fit_qt.h"

#include "platform/image_qt.h"
#include "platform/backdrop_qt.h"
#include "platform/solid_rectangle_qt.h"

#include <QHash>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <map>
#include <memory>
#include <mutex>

PictureItem::PictureItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void register_scene_types() {
    qmlRegisterType<PictureItem>("Taximeter", 1, 0, "Picture");
    qmlRegisterType<SolidRectangle>("Taximeter", 1, 0, "SolidRectangle");
    qmlRegisterType<Backdrop>("Taximeter", 1, 0, "Backdrop");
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

// Changes only ask for a paint; the tinted picture is made then, once however many changes came before,
// and never for an item that is not painted.
void PictureItem::rebuild() { update(); }

namespace {
// One tint as a look-up table a channel: each channel's 256 results, from the same formula. A clear
// colour is made clear: it is drawn premultiplied, so its colour is never seen.
struct TintTable {
    std::uint8_t r[256], g[256], b[256], a[256];
    explicit TintTable(const QColor& tint) {
        const float tr = static_cast<float>(tint.redF()), tg = static_cast<float>(tint.greenF());
        const float tb = static_cast<float>(tint.blueF()), ta = static_cast<float>(tint.alphaF());
        for (int v = 0; v < 256; ++v) {
            r[v] = static_cast<std::uint8_t>(static_cast<float>(v) * tr + 0.5f);
            g[v] = static_cast<std::uint8_t>(static_cast<float>(v) * tg + 0.5f);
            b[v] = static_cast<std::uint8_t>(static_cast<float>(v) * tb + 0.5f);
            a[v] = static_cast<std::uint8_t>(static_cast<float>(v) * ta + 0.5f);
        }
    }
    Rgba operator()(Rgba p) const { return p.a != 0 ? Rgba{r[p.r], g[p.g], b[p.b], a[p.a]} : Rgba{0, 0, 0, 0}; }
    QRgb operator()(QRgb c) const {
        return qAlpha(c) != 0 ? qRgba(r[qRed(c)], g[qGreen(c)], b[qBlue(c)], a[qAlpha(c)]) : 0;
    }
};
}  // namespace

QImage PictureItem::tinted() const {
    if (!picture_) return {};
    const QImage& drawn = qimage_of(*picture_);
    const bool white = tint_ == QColor(Qt::white);
    // An indexed picture is drawn as it is, its colour table tinted: the painter turns each pixel it
    // reads into the same premultiplied colour as from the RGBA rows it was packed from, and reads only
    // the pixels it draws (a fraction of them, scaled down), where a conversion wrote all of them.
    if (drawn.format() == QImage::Format_Indexed8) {
        if (white) return drawn;
        const TintTable tint(tint_);
        QList<QRgb> colours = drawn.colorTable();
        for (QRgb& c : colours) c = tint(c);
        QImage image = drawn;
        image.setColorTable(colours);
        return image;
    }
    const QImage source = drawn.convertToFormat(QImage::Format_RGBA8888);
    if (white) return source;
    const TintTable tint(tint_);
    // Written beside the source rather than over a copy of it.
    const int width = source.width(), height = source.height();
    QImage tinted(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const Rgba*>(source.constScanLine(y));
        auto* out = reinterpret_cast<Rgba*>(tinted.scanLine(y));
        for (int x = 0; x < width; ++x) out[x] = tint(in[x]);
    }
    return tinted;
}

void PictureItem::paint(QPainter* painter) {
    // Made for this paint only: what was painted is kept by the scene (a shared texture), and a kept
    // full-size tinted copy would hold each tinted picture twice.
    const QImage image = tinted();
    if (image.isNull()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF target = boundingRect();
    if (preserve_aspect_) {
        QSizeF s = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center().x() - s.width() / 2, target.center().y() - s.height() / 2, s.width(),
                        s.height());
    }
    painter->drawImage(target, image);
}

namespace {
// What a texture is painted from: two items with the same key paint the same pixels.
struct TextureKey {
    const Picture* picture;
    QRgba64 tint;
    QSize texture;
    QSizeF size;
    bool preserve_aspect;
    bool operator==(const TextureKey&) const = default;
};
size_t qHash(const TextureKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.picture, quint64(k.tint), k.texture.width(), k.texture.height(), k.size.width(),
                      k.size.height(), k.preserve_aspect);
}

// A texture and the picture it shows, which it keeps alive so that the key's picture stays that picture.
struct SharedTexture {
    PictureRef picture;
    std::unique_ptr<QSGTexture> texture;
};

// The textures in use, per graphics device (a window's, or another a grab of it renders with), as the
// nodes that draw them hold them: the last node to let one go (on the render thread, where nodes are
// deleted) deletes it. Only render threads look here.
std::mutex textures_lock;
std::map<const void*, QHash<TextureKey, std::weak_ptr<SharedTexture>>> textures_in_use;

class PictureNode : public QSGSimpleTextureNode {
public:
    std::shared_ptr<SharedTexture> shown;
    TextureKey key{};
};
}  // namespace

// Runs on the render thread while the GUI thread waits, as a painted item's paint() does.
QSGNode* PictureItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    QQuickWindow* win = window();
    if (!win) return QQuickPaintedItem::updatePaintNode(old, data);
    // The software scene graph draws a texture's pixmap as it draws a painted item's own, in the form
    // that pixmap has; a painted item would keep two of its size (its node paints into a detached copy).
    const bool software = win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    // The painted item's own sizes: its node spans the item's rounded size, its texture that times the
    // device pixel ratio.
    const QSize size(qRound(width()), qRound(height()));
    const QSize texture_size = size * win->effectiveDevicePixelRatio();
    if (!picture_ || size.isEmpty() || texture_size.isEmpty()) {
        delete old;  // nothing to draw: a blank painted texture changes no pixel either
        return nullptr;
    }
    auto* node = static_cast<PictureNode*>(old);
    if (!node) node = new PictureNode;
    const TextureKey key{picture_.get(), tint_.rgba64(), texture_size, boundingRect().size(), preserve_aspect_};
    if (!node->shown || !(node->key == key)) {
        std::shared_ptr<SharedTexture> shared;
        {
            std::lock_guard lock(textures_lock);
            auto& in_use = textures_in_use[win->rendererInterface()->getResource(win, QSGRendererInterface::RhiResource)];
            shared = in_use.value(key).lock();
            if (!shared) {
                // The table grows only here: what no node holds any more leaves it here too.
                for (auto it = in_use.begin(); it != in_use.end();) it = it->expired() ? in_use.erase(it) : std::next(it);
                // Painted as a painted item paints its texture: cleared, scaled to the texture, smooth.
                QImage image(texture_size, software ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_RGBA8888_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    if (antialiasing())
                        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                               QPainter::SmoothPixmapTransform);
                    painter.scale(qreal(texture_size.width()) / size.width(), qreal(texture_size.height()) / size.height());
                    paint(&painter);
                }
                shared = std::make_shared<SharedTexture>(
                    SharedTexture{picture_, std::unique_ptr<QSGTexture>(win->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas))});
                in_use.insert(key, shared);
            }
        }
        node->shown = std::move(shared);
        node->key = key;
        node->setTexture(node->shown->texture.get());
    }
    node->setRect(QRectF(0, 0, size.width(), size.height()));
    node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    return node;
}
