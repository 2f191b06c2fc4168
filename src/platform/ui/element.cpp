/*
 * Implements the scene-facing operations on an element: searching by name, describing its type,
 * switching it on and off, and destroying it. Most methods check the item first and give a
 * harmless answer when it is gone. set_active() records the flag that active() later reads, while
 * shown() reports what is effectively visible in a window.
 */
#include "platform/ui/element.h"

#include <QVariant>

namespace {
// The element's own visibility flag: QQuickItem only reports the effective one.
constexpr const char* kActive = "_taxi_active";

// Depth-first, a parent before its children. The index is shared by reference across the recursion
// and drops at each match: with index 1, the first match lowers it to 0 and the second is
// returned, even if nested inside the first.
QQuickItem* find_rec(QQuickItem* item, const QString& name, int& index) {
    for (QQuickItem* c : item->childItems()) {
        if (c->objectName() == name) {
            if (index == 0) return c;
            --index;
        }
        if (QQuickItem* r = find_rec(c, name, index)) return r;
    }
    return nullptr;
}
}  // namespace

QQuickItem* find_item(QQuickItem* root, std::string_view name, int index) {
    if (!root) return nullptr;
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return find_rec(root, n, index);
}

std::string Element::type_name() const {
    if (!item_) return "nothing";
    // QML types show as "Text_QMLTYPE_3" or "QQuickText"; the scene calls them Text.
    std::string n = item_->metaObject()->className();
    if (auto p = n.find("_QMLTYPE_"); p != std::string::npos) n.erase(p);
    if (auto p = n.find("_QML_"); p != std::string::npos) n.erase(p);
    if (n.rfind("QQuick", 0) == 0) n.erase(0, 6);
    if (n == "PictureItem") return "Picture";
    return n;
}

bool Element::inside(const Element& ancestor) const {
    // The walk starts at the item itself, so an element counts as inside itself; an empty ancestor
    // gives false.
    for (QQuickItem* p = item_.data(); p && ancestor.item_; p = p->parentItem())
        if (p == ancestor.item_) return true;
    return false;
}

bool Element::has_signal(const char* signature) const {
    return item_ && item_->metaObject()->indexOfSignal(signature) >= 0;
}

bool Element::has_property(const char* name) const {
    return item_ && item_->metaObject()->indexOfProperty(name) >= 0;
}

std::string Element::name() const { return item_ ? item_->objectName().toStdString() : std::string(); }

void Element::set_active(bool on) const {
    if (!item_) return;
    // Kept apart from visibility so that an element switched on under a hidden parent still reads
    // as active.
    item_->setProperty(kActive, on);
    item_->setVisible(on);
}

bool Element::active() const {
    if (!item_) return false;
    const QVariant v = item_->property(kActive);
    if (v.isValid()) return v.toBool();
    // Never set from code: the scene's own flag, which equals the effective one while the parents show.
    return item_->isVisible();
}

bool Element::shown() const { return item_ && item_->isVisible() && item_->window() != nullptr; }

QQuickItem* Element::find(std::string_view name) const { return find_item(item_.data(), name); }

void Element::destroy() const {
    if (!item_) return;
    // Deletion waits for the event loop, so a handler of the item itself may call this. Hiding and
    // detaching take effect at once, so the parent's child list and searches no longer include it.
    item_->setVisible(false);
    item_->setParentItem(nullptr);
    item_->deleteLater();
}
