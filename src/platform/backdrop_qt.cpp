#include "platform/backdrop_qt.h"

#include "platform/solid_rectangle_qt.h"
#include "platform/unblended_shader_qt.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <algorithm>
#include <cmath>

namespace {
// Qt Quick's own texture shaders, blending off unless an opacity below 1 scales the texels: the texture
// is opaque wherever the body lies under the boxes, so a texel drawn is the pixel it was rendered as.
class OpaqueTextureShader : public UnblendedShader {
public:
    OpaqueTextureShader() : UnblendedShader(QStringLiteral("texture")) {}
    void updateSampledImage(RenderState&, int binding, QSGTexture** texture, QSGMaterial* material, QSGMaterial*) override;
};

class OpaqueTextureMaterial : public QSGMaterial {
public:
    QSGMaterialType* type() const override {
        static QSGMaterialType t;
        return &t;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override { return new OpaqueTextureShader; }
    int compare(const QSGMaterial* other) const override {
        const QSGTexture* a = texture;
        const QSGTexture* b = static_cast<const OpaqueTextureMaterial*>(other)->texture;
        return a == b ? 0 : (a < b ? -1 : 1);
    }
    QSGTexture* texture = nullptr;
};

void OpaqueTextureShader::updateSampledImage(RenderState&, int binding, QSGTexture** texture, QSGMaterial* material, QSGMaterial*) {
    if (binding != 1) return;
    *texture = static_cast<OpaqueTextureMaterial*>(material)->texture;
}

// One SolidRectangle placed in the backdrop's tree: where it is on the backdrop, how opaque.
struct Slot {
    QPointer<SolidRectangle> item;
    QSGTransformNode* at = nullptr;
    QSGOpacityNode* opacity = nullptr;
};
}  // namespace

class BackdropNode;
// Reached from the item (which may go first) and from its node (which Qt Quick deletes when it likes),
// both on the render thread while the GUI thread waits.
struct Backdrop::Shared {
    BackdropNode* node = nullptr;
};

// The backdrop's node: a textured quad over the item, and beside it (not in the window's tree) the
// rectangles' tree and the layer that renders it into the quad's texture when any of it changed.
class BackdropNode : public QSGGeometryNode {
public:
    BackdropNode(QSGRenderContext* rc, std::shared_ptr<Backdrop::Shared> shared)
        : geometry_(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4), shared_(std::move(shared)) {
        layer_ = rc->sceneGraphContext()->createLayer(rc);
        layer_->setItem(&root_);
        layer_->setLive(true);
        layer_->setRecursive(false);
        layer_->setFormat(QSGLayer::RGBA8);
        layer_->setHasMipmaps(false);
        // Mirrored as Qt Quick's own layers are by default, which with OpenGL renders the texture the
        // way up the window is: each rectangle's edges fall on the pixels they fall on there (rendered
        // the other way up, an edge through the pixels' centres takes the other row).
        layer_->setMirrorHorizontal(false);
        layer_->setMirrorVertical(true);
        layer_->setFiltering(QSGTexture::Nearest);
        material_.texture = layer_;
        setGeometry(&geometry_);
        setMaterial(&material_);
        setFlag(UsePreprocess);
        // A rectangle changed in the sync: the window's renderer must know the frame has work, though
        // nothing in its own tree changed.
        QObject::connect(layer_, &QSGLayer::updateRequested, [this] { markDirty(DirtyMaterial); });
        shared_->node = this;
    }
    ~BackdropNode() override {
        shared_->node = nullptr;
        for (Slot& s : slots_) detach(s);
        delete layer_;  // before the tree its renderer watches
    }

    void set_rect(const QRectF& rect, qreal dpr) {
        if (rect == rect_ && dpr == dpr_) return;
        rect_ = rect;
        dpr_ = dpr;
        layer_->setRect(rect);
        layer_->setSize((rect.size() * dpr).toSize());
        layer_->setDevicePixelRatio(dpr);
        layer_->markDirtyTexture();
        place_quad();
    }

    void preprocess() override {
        if (layer_->updateTexture()) {
            place_quad();
            markDirty(DirtyMaterial);
        }
    }

    std::vector<Slot> slots_;
    QSGRootNode root_;

    static void detach(Slot& s) {
        if (!s.opacity) return;
        while (QSGNode* c = s.opacity->firstChild()) s.opacity->removeChildNode(c);
    }

private:
    void place_quad() {
        const QRectF t = layer_->normalizedTextureSubRect();
        QSGGeometry::updateTexturedRectGeometry(&geometry_, rect_, t);
        markDirty(DirtyGeometry);
    }

    QSGGeometry geometry_;
    OpaqueTextureMaterial material_;
    QSGLayer* layer_ = nullptr;
    QRectF rect_;
    qreal dpr_ = 0;
    std::shared_ptr<Backdrop::Shared> shared_;
};

Backdrop::Backdrop(QQuickItem* parent) : QQuickItem(parent), shared_(std::make_shared<Shared>()) {
    setFlag(ItemHasContents);
}

Backdrop::~Backdrop() {
    for (const auto& m : members_)
        if (m) m->update();
}

Backdrop* Backdrop::for_item(QQuickItem* item) {
    for (QQuickItem* a = item ? item->parentItem() : nullptr; a; a = a->parentItem())
        for (QQuickItem* c : a->childItems())
            if (auto* b = qobject_cast<Backdrop*>(c)) return b;
    return nullptr;
}

void Backdrop::add(SolidRectangle* r) {
    members_.emplace_back(r);
    order_stale_ = true;
    r->update();
    update();
}

void Backdrop::remove(SolidRectangle* r) {
    members_.erase(std::remove(members_.begin(), members_.end(), r), members_.end());
    order_stale_ = true;
    update();
}

void Backdrop::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange) {
        disconnect(sync_);
        disconnect(before_sync_);
        if (value.window) {
            sync_ = connect(value.window, &QQuickWindow::afterSynchronizing, this, &Backdrop::sync_members,
                            Qt::DirectConnection);
            before_sync_ = connect(value.window, &QQuickWindow::beforeSynchronizing, this, &Backdrop::check_placement,
                                   Qt::DirectConnection);
        }
    }
    QQuickItem::itemChange(change, value);
}

// The texture gives the rectangles' pixels only where it is drawn texel for pixel: the backdrop moved
// by whole pixels from the window's corner, not scaled or turned, and nothing above it fading. Checked
// at the start of every sync (a layout or a resize may change it), on the render thread while the GUI
// thread waits; a change hands the rectangles over in that same sync, which updates them next.
void Backdrop::check_placement() {
    QQuickWindow* win = window();
    bool takes = win && win->rendererInterface()->graphicsApi() != QSGRendererInterface::Software && width() > 0 &&
                 height() > 0;
    if (takes) {
        bool ok = false;
        const QTransform t = itemTransform(nullptr, &ok);
        const qreal dpr = win->effectiveDevicePixelRatio();
        const auto whole = [](qreal v) { return v == std::floor(v); };
        takes = ok && t.type() <= QTransform::TxTranslate && whole(t.dx() * dpr) && whole(t.dy() * dpr) &&
                whole(width() * dpr) && whole(height() * dpr);
        for (QQuickItem* a = this; takes && a; a = a->parentItem()) takes = a->opacity() == 1.0;
    }
    if (takes == takes_) return;
    takes_ = takes;
    for (const auto& m : members_)
        if (m) m->update();
    update();
}

QSGNode* Backdrop::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QQuickWindow* win = window();
    if (!win || !takes_) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<BackdropNode*>(old);
    if (!node) {
        node = new BackdropNode(QQuickItemPrivate::get(this)->sceneGraphRenderContext(), shared_);
        order_stale_ = true;
    }
    node->set_rect(QRectF(0, 0, width(), height()), win->effectiveDevicePixelRatio());
    return node;
}

// After every item's updatePaintNode of the frame: places each rectangle's node where the rectangle is
// on the backdrop, at its opacity, or takes it out while it is hidden. Anything that changes marks the
// layer's texture to be rendered again.
void Backdrop::sync_members() {
    BackdropNode* node = shared_->node;
    drawn_ = node != nullptr;
    if (!node) return;
    if (order_stale_) {
        // Qt Quick's drawing order: an item's children below it (negative z), the item, the others.
        std::vector<QPointer<SolidRectangle>> ordered;
        auto visit = [&](auto& self, QQuickItem* item) -> void {
            const QList<QQuickItem*> kids = QQuickItemPrivate::get(item)->paintOrderChildItems();
            for (QQuickItem* k : kids)
                if (k->z() < 0) self(self, k);
            if (auto* r = qobject_cast<SolidRectangle*>(item))
                if (std::find(members_.begin(), members_.end(), r) != members_.end()) ordered.emplace_back(r);
            for (QQuickItem* k : kids)
                if (k->z() >= 0) self(self, k);
        };
        if (parentItem()) visit(visit, parentItem());
        for (Slot& s : node->slots_) {
            BackdropNode::detach(s);
            delete s.at;  // with its opacity node
        }
        node->slots_.clear();
        for (const auto& r : ordered) {
            Slot s{r, new QSGTransformNode, new QSGOpacityNode};
            s.at->appendChildNode(s.opacity);
            node->root_.appendChildNode(s.at);
            node->slots_.push_back(s);
        }
        order_stale_ = false;
    }
    QQuickItem* top = parentItem();
    for (Slot& s : node->slots_) {
        SolidRectangle* r = s.item;
        QSGNode* content = r ? r->backdrop_node() : nullptr;
        const bool shown = content && r->isVisible();
        if (!shown) {
            if (s.opacity->firstChild()) BackdropNode::detach(s);
            continue;
        }
        const QMatrix4x4 m(r->itemTransform(this, nullptr));
        if (s.at->matrix() != m) s.at->setMatrix(m);
        qreal opacity = 1;
        for (QQuickItem* a = r; a && a != top; a = a->parentItem()) opacity *= a->opacity();
        if (s.opacity->opacity() != opacity) s.opacity->setOpacity(opacity);
        if (content->parent() != s.opacity) {
            BackdropNode::detach(s);
            if (content->parent()) content->parent()->removeChildNode(content);
            s.opacity->appendChildNode(content);
        }
    }
}
