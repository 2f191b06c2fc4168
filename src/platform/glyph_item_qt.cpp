#include "platform/glyph_item_qt.h"

#include <QQmlEngine>
#include <QtQuick/private/qquickanchors_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace {
// As `anchors.verticalCenter: parent ? parent.verticalCenter : undefined`.
void centre_in(QQuickItem* item, QQuickItem* parent) {
    QQuickAnchors* anchors = QQuickItemPrivate::get(item)->anchors();
    if (parent) anchors->setVerticalCenter(QQuickAnchorLine(parent, QQuickAnchors::VCenterAnchor));
    else anchors->resetVerticalCenter();
}
}  // namespace

GlyphItem::GlyphItem(QQuickItem* parent) : PictureItem(parent) {
    if (parent) centre_in(this, parent);
}

void GlyphItem::classBegin() {
    PictureItem::classBegin();
    // Before the scene's own properties: a size it gives wins. The sizes are the Theme's, read once a glyph.
    QQmlEngine* engine = qmlEngine(this);
    static const int theme = qmlTypeId("Taximeter", 1, 0, "Theme");
    QObject* sizes = engine && theme >= 0 ? engine->singletonInstance<QObject*>(theme) : nullptr;
    if (sizes) setSize(QSizeF(sizes->property("digitWidth").toReal(), sizes->property("digitHeight").toReal()));
}

void GlyphItem::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemParentHasChanged) centre_in(this, value.item);
    PictureItem::itemChange(change, value);
}
