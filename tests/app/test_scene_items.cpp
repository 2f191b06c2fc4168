// The scene's own items made in C++ where they stand for a QML file: a panel's holder, which hides and
// covers its parent as `anchors.fill: parent` would, and an LED glyph at the Theme's digit size, centred
// in its row's height; both through resizes and a move to another parent.
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

#include "platform/picture_item_qt.h"

namespace {
std::unique_ptr<QObject> make_scene(QQmlEngine& engine, const char* qml) {
    static const bool registered = (register_scene_types(), true);
    (void)registered;
    QQmlComponent component(&engine);
    component.setData(qml, QUrl("qrc:/scene/Main.qml"));
    std::unique_ptr<QObject> root(component.create());
    EXPECT_TRUE(root) << component.errorString().toStdString();
    return root;
}
}  // namespace

TEST(SceneItems, APanelHolderIsHiddenAndCoversWhateverItIsPutUnder) {
    QQmlEngine engine;
    const std::unique_ptr<QObject> root = make_scene(engine, "import QtQuick\nimport Taximeter 1.0\n"
                      "Item { width: 300; height: 200\n"
                      "  Item { objectName: \"other\"; x: 7; y: 9; width: 50; height: 40 }\n"
                      "  LazyPanel { objectName: \"panel\"; source: \"Panel.qml\" } }");
    ASSERT_TRUE(root);
    auto* scene = qobject_cast<QQuickItem*>(root.get());
    auto* panel = scene->findChild<QQuickItem*>("panel");
    auto* other = scene->findChild<QQuickItem*>("other");
    ASSERT_TRUE(panel && other);
    EXPECT_TRUE(panel->property("lazyPanel").toBool());
    EXPECT_EQ(panel->property("source").toUrl(), QUrl("Panel.qml"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->childItems().isEmpty());
    EXPECT_EQ(panel->position(), QPointF(0, 0));
    EXPECT_EQ(panel->size(), QSizeF(300, 200));
    scene->setSize(QSizeF(320, 100));
    EXPECT_EQ(panel->size(), QSizeF(320, 100));
    panel->setParentItem(other);
    EXPECT_EQ(panel->position(), QPointF(0, 0));
    EXPECT_EQ(panel->size(), QSizeF(50, 40));
    other->setSize(QSizeF(60, 30));
    EXPECT_EQ(panel->size(), QSizeF(60, 30));
}

TEST(SceneItems, AGlyphTakesTheThemesDigitSizeAndStaysCentredInItsRow) {
    QQmlEngine engine;
    const std::unique_ptr<QObject> root = make_scene(engine, "import QtQuick\nimport Taximeter 1.0\n"
                                                              "Item { width: 300; height: 200\n"
                                                              "  Row { objectName: \"row\"; height: 100; Glyph { objectName: \"digit\" }\n"
                                                              "        Glyph { objectName: \"sized\"; width: 20; height: 30 } } }");
    ASSERT_TRUE(root);
    QObject* theme = engine.singletonInstance<QObject*>(qmlTypeId("Taximeter", 1, 0, "Theme"));
    ASSERT_TRUE(theme);
    const QSizeF digit(theme->property("digitWidth").toReal(), theme->property("digitHeight").toReal());
    ASSERT_FALSE(digit.isEmpty());
    auto* row = root->findChild<QQuickItem*>("row");
    auto* glyph = root->findChild<QQuickItem*>("digit");
    auto* sized = root->findChild<QQuickItem*>("sized");
    ASSERT_TRUE(row && glyph && sized);
    EXPECT_EQ(glyph->size(), digit);
    EXPECT_EQ(glyph->y(), (100 - digit.height()) / 2);
    EXPECT_EQ(sized->size(), QSizeF(20, 30)) << "a size the scene gives wins";
    EXPECT_EQ(sized->y(), 35);
    EXPECT_EQ(glyph->property("tint").value<QColor>(), QColor(Qt::white));
    // The bar glyph is resized from C++; a spare leaves the row and comes back.
    glyph->setSize(QSizeF(140, 10));
    EXPECT_EQ(glyph->y(), 45);
    glyph->setParentItem(nullptr);
    row->setHeight(60);
    glyph->setParentItem(row);
    EXPECT_EQ(glyph->y(), 25);
}
