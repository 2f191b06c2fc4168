// A screen whose SolidRectangles a Backdrop draws from its texture must show exactly what the same screen
// shows drawn directly, in a window set up as the app's (no depth or stencil buffer), and still after
// its boxes change in the ways the meter's do: a colour (a button pressed), a box shown, an ancestor
// moved without the box itself changing (a layout), an opacity (a button disabled). The screen has what
// the meter's has: an opaque gradient body, rounded boxes with borders, a translucent sheen, a box under
// its parent (negative z), a scaled group, and a text and a plain Rectangle over the boxes. Two windows,
// one screen each at the window's origin: the direct one has no Backdrop. With the software scene graph
// the Backdrop draws nothing and the rectangles draw themselves; so they do while the screen is scaled or
// fading, and the backdrop takes them back after.
//
//   backdrop_pixels [software]   (run by picture_pixels.sh on a private Xvfb display, both ways)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "scene_graph_asked.h"
#include "platform/backdrop_qt.h"
#include "platform/picture_item_qt.h"

namespace {
const char* const kScreen = R"(
  SolidRectangle {
    anchors.fill: parent
    gradient: Gradient { GradientStop { position: 0; color: '#15161b' } GradientStop { position: 1; color: '#0d0e11' } }
  }
  SolidRectangle { x: 0; y: 0; width: 300; height: 50; color: '#1c1d22'
    SolidRectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 3; color: '#ffc400' }
  }
  Item { objectName: 'group'; x: 12; y: 62
    SolidRectangle { objectName: 'glass'; width: 276; height: 120; radius: 10; color: '#000000'
      border.color: '#2b2d34'; border.width: 2
      SolidRectangle { anchors { left: parent.left; right: parent.right; top: parent.top; margins: 2 }
        height: parent.height * 0.45; radius: 8
        gradient: Gradient { GradientStop { position: 0; color: '#12ffffff' } GradientStop { position: 1; color: '#00ffffff' } }
      }
      SolidRectangle { z: -1; x: -6; y: 90; width: 40; height: 40; radius: 6; color: '#ff5a4f' }
      Text { x: 20; y: 30; text: '12.34'; color: 'white'; font.pixelSize: 40 }
      Rectangle { x: 200; y: 20; width: 60; height: 80; radius: 10; color: 'transparent'; border.color: '#2b2d34' }
    }
  }
  Item { objectName: 'faded'; x: 12; y: 200; width: 130; height: 80
    SolidRectangle { objectName: 'button'; anchors.fill: parent; radius: 14; color: '#25272e'; border.color: '#30323a' }
    Text { anchors.centerIn: parent; text: 'Stop'; color: '#f4f4f5'; font.pixelSize: 20; font.bold: true }
  }
  SolidRectangle { objectName: 'hidden'; visible: false; x: 158; y: 200; width: 130; height: 80; radius: 14
    color: '#ffc400'; border.color: '#d9a600' }
  Item { x: 12; y: 296; scale: 1.5; transformOrigin: Item.TopLeft
    SolidRectangle { width: 100; height: 40; radius: 14; color: '#25272e'; border.color: '#30323a' }
  }
)";

struct Step {
    const char* name;
    std::function<void(QQuickItem*)> change;  // done to both screens
    bool texture;  // whether the backdrop draws from its texture then (with OpenGL)
};

QQuickItem* child(QQuickItem* screen, const char* name) { return screen->findChild<QQuickItem*>(QString::fromLatin1(name)); }
}  // namespace

int main(int argc, char** argv) {
    const bool software = ask_scene_graph(argc, argv);
    QGuiApplication app(argc, argv);
    register_scene_types();
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> windows[2];
    QQuickItem* screens[2] = {};
    Backdrop* backdrop = nullptr;
    for (int i = 0; i < 2; ++i) {
        auto& window = windows[i];
        window = std::make_unique<QQuickWindow>();
        QSurfaceFormat surface = window->requestedFormat();
        surface.setDepthBufferSize(0);
        surface.setStencilBufferSize(0);
        window->setFormat(surface);
        QQuickGraphicsConfiguration graphics;
        graphics.setDepthBufferFor2D(false);
        window->setGraphicsConfiguration(graphics);
        window->resize(300, 400);
        window->setColor(QColor("#3060a0"));
        const QByteArray qml = QByteArray("import QtQuick\nimport Taximeter 1.0\nItem {\n  width: 300; height: 400\n") +
                               (i == 1 ? "  Backdrop { objectName: 'backdrop'; anchors.fill: parent }\n" : "") + kScreen + "}\n";
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        auto* screen = qobject_cast<QQuickItem*>(component.create());
        if (!screen) {
            std::printf("FAIL %s\n", qPrintable(component.errorString()));
            return 1;
        }
        // Owned by the window's content item, so that it goes with the window.
        screen->setParent(window->contentItem());
        screen->setParentItem(window->contentItem());
        screens[i] = screen;
        window->show();
    }
    // Exposed, the windows render each grab with the scene graph they keep, as the app's window does;
    // a window not yet exposed would make a new one for every grab.
    QElapsedTimer waited;
    waited.start();
    while (!(windows[0]->isExposed() && windows[1]->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    backdrop = screens[1]->findChild<Backdrop*>(QStringLiteral("backdrop"));
    const std::vector<Step> steps = {
        {"as made", [](QQuickItem*) {}, true},
        {"a colour changed", [](QQuickItem* s) { child(s, "button")->setProperty("color", QColor("#33363f")); }, true},
        {"a box shown", [](QQuickItem* s) { child(s, "hidden")->setVisible(true); }, true},
        {"an ancestor moved", [](QQuickItem* s) { child(s, "group")->setX(20); }, true},
        {"an opacity below 1", [](QQuickItem* s) { child(s, "faded")->setOpacity(0.4); }, true},
        // Where a texel would not be a pixel the rectangles draw themselves again, and back.
        {"the screen scaled", [](QQuickItem* s) { s->setScale(0.75); }, false},
        {"the screen fading", [](QQuickItem* s) { s->setScale(1); s->setOpacity(0.6); }, false},
        {"the screen at its place again", [](QQuickItem* s) { s->setOpacity(1); s->setX(0); child(s, "group")->setX(12); }, true},
    };
    int failed = 0;
    QImage before;
    for (const Step& step : steps) {
        for (QQuickItem* s : screens) step.change(s);
        const QImage direct = windows[0]->grabWindow(), drawn = windows[1]->grabWindow();
        // The screen must have been drawn, and each step must have changed it from the step before: a
        // backdrop that kept an old texture would otherwise pass against a screen that did not change.
        const bool shown = !direct.isNull() && direct.pixel(150, 190) != QColor("#3060a0").rgb();
        const bool changed = before.isNull() || direct != before;
        const bool same = direct == drawn;
        const bool path = backdrop && backdrop->drawn_from_texture() == (step.texture && !software);
        const bool ok = shown && changed && same && path;
        std::printf("%-4s %s%s%s%s%s\n", ok ? "ok" : "FAIL", step.name, shown ? "" : " (nothing drawn)",
                    changed ? "" : " (the step changed nothing)", same ? "" : " (pixels differ)",
                    path ? "" : (backdrop && backdrop->drawn_from_texture() ? " (drawn from the texture)" : " (not drawn from the texture)"));
        if (!ok) ++failed;
        before = direct;
    }
    for (auto& w : windows) {
        if (!w->isExposed()) {
            std::printf("FAIL a window was never shown\n");
            ++failed;
        }
        failed += wrong_scene_graph(*w, software);
    }
    return failed == 0 ? 0 : 1;
}
