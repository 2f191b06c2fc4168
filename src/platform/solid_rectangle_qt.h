#pragma once
// A Rectangle whose pixels are drawn without blending where they are opaque. The window renders its 2D
// scene without a depth buffer, so Qt Quick blends every node, opaque or not; a software rasterizer
// (llvmpipe) then reads back every pixel under a full-window body, and cannot drop the pixels an opaque
// draw covers. Where Qt itself would draw the rectangle in its opaque pass (an opaque colour or
// gradient, no rounded edges, at full opacity) this one draws the same vertices with the same shaders,
// blending off: an opaque pixel blended over anything is itself, so the pixels are the same.
// Inside a screen with a Backdrop it is drawn into the backdrop's texture instead (backdrop_qt.h).
#include <QPointer>
#include <QSGMaterial>
#include <QtQuick/private/qquickrectangle_p.h>

class Backdrop;

class SolidRectangle : public QQuickRectangle {
    Q_OBJECT
public:
    explicit SolidRectangle(QQuickItem* parent = nullptr) : QQuickRectangle(parent) {}
    ~SolidRectangle() override;
    // Whether the frame last rendered drew it with the opaque material (read once that frame is done),
    // which still blends under an opacity below 1.
    bool drawn_opaque() const { return opaque_; }

    // For the Backdrop, on the render thread: the node drawn into its texture, or none.
    QSGNode* backdrop_node() const { return kept_; }

public Q_SLOTS:
    void invalidateSceneGraph();  // called by Qt Quick on the render thread when the scene graph goes

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void componentComplete() override;
    void releaseResources() override;

private:
    void let_go_of_kept();

    QSGMaterial* own_material_ = nullptr;  // the node's own material, while it draws with the opaque one
    bool opaque_ = false;
    QPointer<Backdrop> backdrop_;
    QSGNode* kept_ = nullptr;  // its node while the backdrop draws it, outside the window's tree
};
