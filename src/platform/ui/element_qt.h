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
// The template `name` of a `templates` holder (empty when it has none). A template given as a file name
// (`property url NAME: "File.qml"`, relative to the holder's file) is read and compiled when its first
// item is made, so what only its rows use costs nothing at start.
Template template_in(QObject* holder, const char* name);
// The same template's component, compiled now (null when there is none or it does not compile).
QQmlComponent* component_in(QObject* holder, const char* name);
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
