/*
 * Builds an item from a scene template in two phases, so it already has its parent and scale when
 * completion runs, and lists or destroys the items under a container.
 */
#include "platform/ui/container.h"

#include <QQmlContext>
#include <QQmlEngine>

QQuickItem* Template::create(QQuickItem* parent) const {
    QQmlComponent* component = component_.data();
    if (!component || !parent) return nullptr;
    QQmlContext* ctx = qmlContext(parent);
    if (!ctx) ctx = component->creationContext();
    QObject* obj = component->beginCreate(ctx);
    auto* item = qobject_cast<QQuickItem*>(obj);
    if (!item) {
        delete obj;
        return nullptr;
    }
    // Parent before completing, so the template's anchors and bindings to its parent resolve.
    item->setParentItem(parent);
    item->setParent(parent);
    item->setScale(1.0);
    component->completeCreate();
    return item;
}

std::vector<QQuickItem*> Container::children() const {
    if (!item_) return {};
    const auto list = item_->childItems();
    return {list.begin(), list.end()};
}

void Container::clear() const {
    if (!item_) return;
    // childItems() returns its list by value, so destroy() can detach each child without upsetting
    // the loop.
    for (QQuickItem* c : item_->childItems()) Element(c).destroy();
}
