// Under OpenGL a SolidRectangle draws its opaque pixels without blending; it must draw exactly what a
// Rectangle with the same properties draws, in a window set up as the app's (no depth or stencil
// buffer, no depth buffer for the 2D scene). Each case puts the two side by side over a striped
// background (which a blend gone wrong would show through), renders and compares their pixels; each is
// tall enough to cover whole 64 px tiles, which llvmpipe shades in a path of its own. In the software
// scene graph a SolidRectangle is a Rectangle: the same pixels, never the opaque material.
//
//   solid_rectangle_pixels [software]   (run by picture_pixels.sh on a private Xvfb display, both ways)
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <cstdio>
#include <memory>
#include <vector>

#include "scene_graph_asked.h"
#include "platform/picture_item_qt.h"
#include "platform/solid_rectangle_qt.h"

namespace {
struct Case {
    const char* name;
    const char* properties;  // of both rectangles
    bool opaque;             // whether the SolidRectangle draws with its opaque material
};
}  // namespace

int main(int argc, char** argv) {
    const bool software = ask_scene_graph(argc, argv);
    QGuiApplication app(argc, argv);
    register_scene_types();
    const std::vector<Case> cases = {
        // The meter's body, its header and the header's line.
        {"gradient", "gradient: Gradient { GradientStop { position: 0; color: '#15161b' } GradientStop { position: 1; color: '#0d0e11' } }", true},
        // Every level of each channel down the rectangle: a step a row off shows.
        {"steep gradient", "gradient: Gradient { GradientStop { position: 0; color: '#000000' } GradientStop { position: 1; color: '#ff80c0' } }", true},
        {"colour", "color: '#1c1d22'", true},
        {"border", "color: '#25272e'; border.color: '#30323a'; border.width: 2", true},
        // Anything that lets the background through is blended as a Rectangle is.
        {"translucent colour", "color: '#80ff5a4f'", false},
        {"translucent stop", "gradient: Gradient { GradientStop { position: 0; color: '#12ffffff' } GradientStop { position: 1; color: '#00ffffff' } }", false},
        // An opaque colour under an opacity below 1: the opaque material, blending.
        {"half opacity", "color: '#ffc400'; opacity: 0.5", true},
        {"rounded", "color: '#25272e'; radius: 14; border.color: '#30323a'; border.width: 1", false},
        {"translucent border", "color: '#25272e'; border.color: '#80ffffff'; border.width: 3", false},
    };
    QQuickWindow window;
    QSurfaceFormat surface = window.requestedFormat();
    surface.setDepthBufferSize(0);
    surface.setStencilBufferSize(0);
    window.setFormat(surface);
    QQuickGraphicsConfiguration graphics;
    graphics.setDepthBufferFor2D(false);
    window.setGraphicsConfiguration(graphics);
    window.resize(600, static_cast<int>(cases.size()) * 150);
    window.setColor(QColor("#0d0e11"));
    QQmlEngine engine;
    std::vector<std::unique_ptr<QQuickItem>> rows;
    std::vector<SolidRectangle*> solids;
    int top = 0;
    for (const Case& c : cases) {
        // Stripes under both, then the pair: a Rectangle at x 0 and a SolidRectangle at x 300.
        const QByteArray qml = QByteArray("import QtQuick\nimport Taximeter 1.0\nItem {\n"
                                          "  width: 600; height: 150\n"
                                          "  Repeater { model: 30; Rectangle { x: index * 20; width: 10; height: 150; color: '#3060a0' } }\n"
                                          "  Rectangle { x: 10; y: 5; width: 280; height: 140; ") +
                               c.properties + " }\n  SolidRectangle { objectName: 'solid'; x: 310; y: 5; width: 280; height: 140; " +
                               c.properties + " }\n}\n";
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        auto* row = qobject_cast<QQuickItem*>(component.create());
        if (!row) {
            std::printf("FAIL %s: %s\n", c.name, qPrintable(component.errorString()));
            return 1;
        }
        row->setParentItem(window.contentItem());
        row->setY(top);
        solids.push_back(row->findChild<SolidRectangle*>(QStringLiteral("solid")));
        rows.emplace_back(row);
        top += 150;
    }
    window.show();
    const QImage shot = window.grabWindow();
    int failed = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int y = static_cast<int>(i) * 150;
        const QImage plain = shot.copy(0, y, 300, 150), solid = shot.copy(300, y, 300, 150);
        // The pair must have drawn something over the stripes: a blank window would compare equal too.
        const bool drawn = plain.pixel(150, 75) != shot.pixel(5, y + 2) || plain.pixel(160, 75) != shot.pixel(15, y + 2);
        const bool same = plain == solid;
        const bool path = solids[i] && solids[i]->drawn_opaque() == (c.opaque && !software);
        const bool ok = drawn && same && path;
        std::printf("%-4s %s%s%s%s\n", ok ? "ok" : "FAIL", c.name, drawn ? "" : " (nothing drawn)",
                    same ? "" : " (pixels differ)", path ? "" : (solids[i] && solids[i]->drawn_opaque() ? " (drawn opaque)" : " (not drawn opaque)"));
        if (!ok) ++failed;
    }
    failed += wrong_scene_graph(window, software);
    return failed == 0 ? 0 : 1;
}
