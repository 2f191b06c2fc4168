#pragma once
// Typed handles on scene items. These wrappers are the only code that speaks to QQuickItem; a handle on
// an item the scene does not have is empty, and every call on it does nothing, so a component works
// the same whether or not a screen carries an optional element.
#include <QPointer>
#include <QQuickItem>
#include <string>
#include <string_view>

#include "platform/image.h"

class Element {
public:
    Element() = default;
    explicit Element(QQuickItem* item) : item_(item) {}

    // What the binder checks a scene item against before handing it out as this kind of handle.
    static constexpr const char* kind = "item";
    static bool fits(const Element&) { return true; }
    // The item's type as the scene declares it ("Text", "Button", "Rectangle"), for messages.
    std::string type_name() const;
    // Whether `ancestor` is this element or holds it.
    bool inside(const Element& ancestor) const;
    bool has_signal(const char* signature) const;  // e.g. "clicked()"
    bool has_property(const char* name) const;

    QQuickItem* item() const { return item_.data(); }
    bool valid() const { return !item_.isNull(); }
    explicit operator bool() const { return valid(); }
    std::string name() const;

    // Shows or hides the element itself. active() is the element's own flag, as set here (or by the
    // scene); shown() is whether it is really on screen, i.e. it and all its parents are active.
    void set_active(bool on) const;
    bool active() const;
    bool shown() const;

    // The first descendant with this objectName, in scene order.
    QQuickItem* find(std::string_view name) const;

    // Removes the element from the scene at once; its memory goes when control returns to the event loop,
    // so a handler that runs inside it may safely destroy it.
    void destroy() const;

    friend bool operator==(const Element& a, const Element& b) { return a.item_ == b.item_; }

protected:
    QPointer<QQuickItem> item_;
};

using Panel = Element;

QQuickItem* find_item(QQuickItem* root, std::string_view name, int index = 0);
