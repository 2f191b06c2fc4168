#pragma once
// The Qt side of scene handles, for the platform's backends, the composition root and the driver only:
// components never include this.
#include <QQuickItem>

#include "platform/ui/container.h"
#include "platform/ui/element.h"

class QQmlComponent;

// A handle on `item` (empty for null); it notices when the item is destroyed.
Element element_of(QQuickItem* item);
template <class W>
W wrap(QQuickItem* item) {
    return W(element_of(item));
}
// A handle on a scene template (empty for null).
Template template_of(QQmlComponent* c);
// The item behind a handle; null when it is empty or the item is gone.
QQuickItem* item_of(const Element& e);

// Whether an object (an item, a template) still exists, shared by every handle on it.
std::shared_ptr<const ItemLife> life_of(QObject* object);
bool alive(const std::shared_ptr<const ItemLife>& life);

// The index-th item named `name` under `root`, depth first in declaration order.
QQuickItem* find_item(QQuickItem* root, std::string_view name, int index = 0);

// Panels made when first shown (LazyPanel in the scene); the binder's side is in binder_qt.cpp.
bool is_lazy_panel(const QQuickItem* item);
bool lazy_panel_made(QQuickItem* item);
void make_lazy_panel(QQuickItem* item);  // nothing for another item or a panel made already
