#include "platform/solid_rectangle_qt.h"

#include "platform/backdrop_qt.h"
#include "platform/unblended_shader_qt.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QtQuick/private/qquickwindow_p.h>

namespace {
// Qt Quick's own vertex colour shaders (what a plain Rectangle draws with), blending turned off unless
// an opacity below 1 scales the colours.
class OpaqueVertexColorShader : public UnblendedShader {
public:
    OpaqueVertexColorShader() : UnblendedShader(QStringLiteral("vertexcolor")) {}
};

class OpaqueVertexColorMaterial : public QSGMaterial {
public:
    QSGMaterialType* type() const override {
        static QSGMaterialType t;
        return &t;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override { return new OpaqueVertexColorShader; }
    int compare(const QSGMaterial*) const override { return 0; }
};

// llvmpipe shades a 64 px tile that one opaque draw covers whole in an 8-bit fixed-point path of its
// own, which puts the steps of the body's gradient a pixel row off from where its per-pixel path (every
// tile partly covered, every blended draw) puts them. Its per-pixel path everywhere keeps the pixels the
// screens had, and costs the same here. The driver reads this when the application connects to the
// display, before main() is past it; other drivers do not read it, and a value already set is kept.
const bool llvmpipe_per_pixel = [] {
    if (!qEnvironmentVariableIsSet("LP_PERF")) qputenv("LP_PERF", "no_rast_linear");
    return true;
}();

// Holds no state: one for every node, never deleted while a scene may draw with it.
OpaqueVertexColorMaterial& opaque_material() {
    static auto* m = new OpaqueVertexColorMaterial;
    return *m;
}
}  // namespace

SolidRectangle::~SolidRectangle() {
    if (backdrop_) backdrop_->remove(this);
    let_go_of_kept();
}

void SolidRectangle::componentComplete() {
    QQuickRectangle::componentComplete();
    // The whole screen is made by now, its Backdrop with it.
    if (Backdrop* b = Backdrop::for_item(this)) {
        backdrop_ = b;
        b->add(this);
    }
}

// The kept node is deleted with the window's next sync, as Qt Quick deletes an item's own nodes.
void SolidRectangle::let_go_of_kept() {
    if (!kept_) return;
    if (QQuickWindow* win = window()) QQuickWindowPrivate::get(win)->cleanup(kept_);
    else delete kept_;
    kept_ = nullptr;
}

void SolidRectangle::releaseResources() {
    let_go_of_kept();
    QQuickRectangle::releaseResources();
}

void SolidRectangle::invalidateSceneGraph() {
    delete kept_;
    kept_ = nullptr;
}

// Runs on the render thread while the GUI thread waits.
QSGNode* SolidRectangle::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    QQuickWindow* win = window();
    const bool software = !win || win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const bool into_backdrop = backdrop_ && backdrop_->takes_members() && !software;
    // The node moves between the window's tree and the backdrop's when that changes; Qt Quick takes
    // back the one returned and forgets the one this keeps.
    if (into_backdrop && old) {
        if (old->parent()) old->parent()->removeChildNode(old);
    } else if (!into_backdrop && kept_) {
        old = kept_;
        kept_ = nullptr;
        if (old->parent()) old->parent()->removeChildNode(old);
    }
    if (into_backdrop && !old) old = kept_;
    kept_ = nullptr;  // the Rectangle may delete it and make another
    // The node gets its own material back first, so that the Rectangle keeps it as it always does
    // (its blending follows the colours).
    if (old && own_material_ && old->type() == QSGNode::GeometryNodeType)
        static_cast<QSGGeometryNode*>(old)->setMaterial(own_material_);
    own_material_ = nullptr;
    opaque_ = false;
    QSGNode* node = QQuickRectangle::updatePaintNode(old, data);
    if (node && node->type() == QSGNode::GeometryNodeType && !software) {
        auto* geometry = static_cast<QSGGeometryNode*>(node);
        QSGMaterial* own = geometry->material();
        // Only what Qt would draw opaque: its plain (not antialiased) vertex colour material, unblended.
        // The smooth material of rounded or antialiased edges always blends.
        if (own && !(own->flags() & QSGMaterial::Blending) &&
            geometry->geometry()->attributeCount() == QSGGeometry::defaultAttributes_ColoredPoint2D().count &&
            geometry->geometry()->sizeOfVertex() == QSGGeometry::defaultAttributes_ColoredPoint2D().stride) {
            own_material_ = own;
            geometry->setMaterial(&opaque_material());
            opaque_ = true;
        }
    }
    if (!into_backdrop) return node;
    // A node the backdrop holds must outlive the backdrop's own tree: this item deletes it.
    if (node) node->setFlag(QSGNode::OwnedByParent, false);
    kept_ = node;
    return nullptr;
}
