#pragma once
// Typed handles on scene items. Components see only these platform types; the Qt backend behind them
// (element_qt.cpp, widgets_qt.cpp, container_qt.cpp) is the only code that speaks to the scene's items.
// A handle on an item the scene does not have, or no longer has, is empty, and every call on it does
// nothing, so a component works the same whether or not a screen carries an optional element.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/image.h"

class QObject;
class QQuickItem;
struct ItemLife;

class Element {
public:
    Element();
    Element(const Element& o);
    Element(Element&& o) noexcept;
    Element& operator=(const Element& o);
    Element& operator=(Element&& o) noexcept;
    ~Element();

    // What the binder checks a scene item against before handing it out as this kind of handle.
    static constexpr const char* kind = "item";
    static bool fits(const Element&) { return true; }

    bool valid() const;
    explicit operator bool() const { return valid(); }
    std::string name() const;
    // The item's type as the scene declares it ("Text", "Button", "Rectangle"), for messages.
    std::string type_name() const;
    // Whether `ancestor` is this element or holds it.
    bool inside(const Element& ancestor) const;
    bool has_signal(const char* signature) const;  // e.g. "clicked()"
    bool has_property(const char* name) const;

    // Shows or hides the element itself (showing a panel not made yet makes it first). active() is the element's own flag, as set here (or by the
    // scene); shown() is whether it is really on screen, i.e. it and all its parents are active.
    void set_active(bool on) const;
    bool active() const;
    bool shown() const;

    // A panel the scene makes when it is first shown (a LazyPanel): makes it now and binds what is in
    // it, as showing it does, so a component may fill it before showing it. Nothing for any other
    // element, or for a panel made already. made() is false only for such a panel not made yet.
    void make() const;
    bool made() const;

    // The index-th descendant with this objectName, in scene order.
    Element find(std::string_view name, int index = 0) const;

    // Removes the element from the scene at once; its memory goes when control returns to the event loop,
    // so a handler that runs inside it may safely destroy it.
    void destroy() const;

    friend bool operator==(const Element& a, const Element& b) { return a.get() == b.get(); }

protected:
    QQuickItem* get() const;  // null once the item is gone

private:
    friend Element element_of(QQuickItem* item);
    friend QQuickItem* item_of(const Element& e);
    // The backend's guarded pointer to the item (a QPointer, which empties itself when the item goes),
    // kept in place so that handles cost what a QPointer costs.
    alignas(void*) std::byte ref_[2 * sizeof(void*)];
};

using Panel = Element;
