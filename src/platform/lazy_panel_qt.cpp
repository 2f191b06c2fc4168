/*
 * Keeps a hidden placeholder item stretched over whatever parent it has and announces changes of
 * its source.
 */
#include "platform/lazy_panel_qt.h"

#include <QtQuick/private/qquickanchors_p.h>
#include <QtQuick/private/qquickitem_p.h>

LazyPanelItem::LazyPanelItem(QQuickItem* parent) : QQuickItem(parent) {
    setVisible(false);
    // The base constructor sets the parent before this class's itemChange can be reached, so the
    // first fill is set here.
    if (parent) QQuickItemPrivate::get(this)->anchors()->setFill(parent);
}

void LazyPanelItem::set_source(const QUrl& s) {
    if (s == source_) return;
    source_ = s;
    emit sourceChanged();
}

void LazyPanelItem::itemChange(ItemChange change, const ItemChangeData& value) {
    // As `anchors.fill: parent`: whatever item it is put under, it covers.
    if (change == ItemParentHasChanged) {
        QQuickAnchors* anchors = QQuickItemPrivate::get(this)->anchors();
        if (value.item) anchors->setFill(value.item);
        else anchors->resetFill();
    }
    QQuickItem::itemChange(change, value);
}
