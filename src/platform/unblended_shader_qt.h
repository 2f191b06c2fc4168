#pragma once
// One of Qt Quick's own shader pairs (named by its file stem, e.g. "vertexcolor" or "texture"), drawn
// with blending off unless an opacity below 1 scales what it draws: for what is opaque wherever it is
// drawn, where blending would give the same pixels at a software rasterizer's extra cost.
#include <QByteArray>
#include <QMatrix4x4>
#include <QSGMaterialShader>
#include <QString>
#include <cstring>

class UnblendedShader : public QSGMaterialShader {
public:
    explicit UnblendedShader(const QString& stem) {
        const QString at = QStringLiteral(":/qt-project.org/scenegraph/shaders_ng/") + stem;
        setShaderFileName(VertexStage, at + QStringLiteral(".vert.qsb"));
        setShaderFileName(FragmentStage, at + QStringLiteral(".frag.qsb"));
        setFlag(UpdatesGraphicsPipelineState);
    }
    // The same uniform block as Qt's: the matrix, then the opacity.
    bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override {
        bool changed = false;
        QByteArray* buf = state.uniformData();
        if (state.isMatrixDirty()) {
            const QMatrix4x4 m = state.combinedMatrix();
            std::memcpy(buf->data(), m.constData(), 64);
            changed = true;
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buf->data() + 64, &opacity, 4);
            changed = true;
        }
        return changed;
    }
    bool updateGraphicsPipelineState(RenderState& state, GraphicsPipelineState* ps, QSGMaterial*, QSGMaterial*) override {
        const bool blend = state.opacity() < 1.0f;
        if (ps->blendEnable == blend) return false;
        ps->blendEnable = blend;
        return true;
    }
};
