#include "platform/ui/container.h"

#include <QQmlContext>
#include <QQmlEngine>

QQuickItem* Template::create(QQuickItem* parent) const {
    if (!component_ || !parent) return nullptr;
    QQmlContext* ctx = qmlContext(parent);
    if (!ctx) ctx = component_->creationContext();
    QObject* obj = component_->beginCreate(ctx);
    auto* item = qobject_cast<QQuickItem*>(obj);
    if (!item) {
        delete obj;
        return nullptr;
    }
    // Parent before completing, so the template's anchors and bindings to its parent resolve.
    item->setParentItem(parent);
    item->setParent(parent);
    item->setScale(1.0);
    component_->completeCreate();
    return item;
}

std::vector<QQuickItem*> Container::children() const {
    if (!item_) return {};
    const auto list = item_->childItems();
    return {list.begin(), list.end()};
}

void Container::clear() const {
    if (!item_) return;
    for (QQuickItem* c : item_->childItems()) Element(c).destroy();
}
