#pragma once
// A Rectangle whose pixels are drawn without blending where they are opaque. The window renders its 2D
// scene without a depth buffer, so Qt Quick blends every node, opaque or not; a software rasterizer
// (llvmpipe) then reads back every pixel under a full-window body, and cannot drop the pixels an opaque
// draw covers. Where Qt itself would draw the rectangle in its opaque pass (an opaque colour or
// gradient, no rounded edges, at full opacity) this one draws the same vertices with the same shaders,
// blending off: an opaque pixel blended over anything is itself, so the pixels are the same.
#include <QSGMaterial>
#include <QtQuick/private/qquickrectangle_p.h>

class SolidRectangle : public QQuickRectangle {
    Q_OBJECT
public:
    explicit SolidRectangle(QQuickItem* parent = nullptr) : QQuickRectangle(parent) {}
    // Whether the frame last rendered drew it with the opaque material (read once that frame is done),
    // which still blends under an opacity below 1.
    bool drawn_opaque() const { return opaque_; }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QSGMaterial* own_material_ = nullptr;  // the node's own material, while it draws with the opaque one
    bool opaque_ = false;
};
