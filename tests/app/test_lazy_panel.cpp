// The holder of a panel made when first shown: hidden, marked for the binder, and covering its parent as
// `anchors.fill: parent` would, through resizes and a move to another parent.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

#include "platform/picture_item_qt.h"

// Builds a small scene from inline QML, then resizes the holder's parent and moves the holder,
// reading its geometry straight after each change; no event loop runs, so the holder must follow
// at once.
TEST(LazyPanel, AHiddenHolderThatCoversWhateverItIsPutUnder) {
    // The static makes registration run once per process, even if the test repeats, and it must
    // precede the QML that imports Taximeter.
    static const bool registered = (register_scene_types(), true);
    (void)registered;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Taximeter 1.0\n"
                      "Item { width: 300; height: 200\n"
                      "  Item { objectName: \"other\"; x: 7; y: 9; width: 50; height: 40 }\n"
                      "  LazyPanel { objectName: \"panel\"; source: \"Panel.qml\" } }",
                      QUrl("qrc:/scene/Main.qml"));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* scene = qobject_cast<QQuickItem*>(root.get());
    auto* panel = scene->findChild<QQuickItem*>("panel");
    auto* other = scene->findChild<QQuickItem*>("other");
    ASSERT_TRUE(panel && other);
    EXPECT_TRUE(panel->property("lazyPanel").toBool());
    // The source stays relative as written, not resolved against the qrc base URL.
    EXPECT_EQ(panel->property("source").toUrl(), QUrl("Panel.qml"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->childItems().isEmpty());
    EXPECT_EQ(panel->position(), QPointF(0, 0));
    EXPECT_EQ(panel->size(), QSizeF(300, 200));
    scene->setSize(QSizeF(320, 100));
    EXPECT_EQ(panel->size(), QSizeF(320, 100));
    // Only the visual parent changes; the root still owns the holder. Position is relative to the
    // new parent, so it stays 0,0 although that item sits at 7,9.
    panel->setParentItem(other);
    EXPECT_EQ(panel->position(), QPointF(0, 0));
    EXPECT_EQ(panel->size(), QSizeF(50, 40));
    // The holder must now track its new parent's size: 50x40 becomes 60x30.
    other->setSize(QSizeF(60, 30));
    EXPECT_EQ(panel->size(), QSizeF(60, 30));
}
