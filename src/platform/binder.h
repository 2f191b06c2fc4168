#pragma once
// The scene contract: components look their scene elements up through a Binder, which checks that
// each one exists and is of the kind that binds it, and keeps every problem it finds. The app refuses to
// start while the list is not empty, naming each element, so a renamed or retyped element in the scene
// is caught before anyone taps a dead button.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/lifetime.h"
#include "platform/log.h"
#include "platform/prefs_keys.h"
#include "platform/scene_object.h"
#include "platform/ui/container.h"
#include "platform/ui/element.h"
#include "platform/ui/widgets.h"

class QQuickItem;
template <class R, class As>
class Rows;

// A component reached through the binder. It reads as null once that component is gone (a plain app's
// game services, a test that removes the meter), so nothing calls into a destroyed component.
template <class C>
class Bound {
public:
    Bound() = default;
    explicit Bound(C* c) : c_(c), alive_(c ? c->token() : std::weak_ptr<const void>()) {}
    C* get() const { return alive_.expired() ? nullptr : c_; }
    C* operator->() const { return get(); }
    C& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator C*() const { return get(); }  // NOLINT: reads as the pointer it holds

private:
    C* c_ = nullptr;
    std::weak_ptr<const void> alive_;
};

class Binder {
public:
    // Binds against everything under `root` (the scene's root item).
    explicit Binder(Element root);

    // The index-th element named `name` in scene order. A missing element or one of another kind is a
    // problem, and the handle is then empty.
    template <class W>
    W get(std::string_view name, int index = 0) {
        return W(checked(name, index, W::kind, &W::fits, true));
    }
    // For screens a later build adds: a missing element is no problem, one of another kind still is.
    template <class W>
    W opt(std::string_view name, int index = 0) {
        return W(checked(name, index, W::kind, &W::fits, false));
    }
    // Every element named `name`, in scene order; when `expected` is given, exactly that many.
    template <class W>
    std::vector<W> all(std::string_view name, int expected = -1) {
        std::vector<W> out;
        for (const Element& e : every(name, expected, W::kind, &W::fits)) out.emplace_back(e);
        return out;
    }

    // A panel the scene makes when it is first shown (a LazyPanel): `bind` runs with a binder on what is
    // in it when it is made (on showing it, or Element::make), and the problems found then are logged,
    // as a row's are. Returns the panel; a missing one, or an element that is no such panel, is a problem.
    // Several components may bind the same panel; they run in the order they asked.
    Panel lazy(const Lifetime& owner, std::string_view name, std::function<void(Binder&)> bind);
    // Runs `bind` on each lazy panel of the scene as it is made from now on, after its own binders,
    // and now on those made already (the language's texts in it).
    void each_lazy(const Lifetime& owner, std::function<void(Binder&)> bind);

    // A binder for what lies under the element `name` (e.g. the `close` button of one panel). A lazy
    // panel not made yet has nothing under it: that is a problem, as it binds through lazy(). It shares
    // this binder's problem list and names its problems by the path.
    Binder in(std::string_view name, int index = 0);

    // A template declared in a `templates` object of the scene (Main.qml's, Overlay.qml's, a screen's).
    Template tmpl(std::string_view name);

    // The rows made from template `name`, each with its C++ row object R, which binds its row as a
    // component binds the scene: `void bind(Binder& row)`. One row is made and bound here, so a missing
    // or wrongly-kinded element inside the template stops the start, named as "template NAME/element".
    // A row class may be found as a base class of its own (row_of<As>).
    template <class R, class As = R>
    Rows<R, As> rows(std::string_view name);

    // The binder's root itself as a W (a row that is its own button); another kind is a problem.
    template <class W>
    W itself(std::string_view what) {
        if (!root_) return W();
        if (W::fits(root_)) return W(root_);
        problem("Scene: " + path_ + std::string(what) + " is " + article_of(W::kind) + W::kind + " in the app but " +
                article_of(root_.type_name()) + root_.type_name() + " in the scene");
        return W();
    }
    // A scene animation declared inside the binder's root (not an item: found by its objectName).
    Animation animation(std::string_view name);

    // The items listed in the property `property` (a QML `list<Item>`) of the holder `holder`, an object
    // of the scene with that objectName that is not itself shown (a QtObject), e.g. a watcher's two sets.
    // A missing holder, or a property that is not such a list, is a problem; an empty list is none.
    std::vector<Element> items_of(std::string_view holder, const char* property);
    // The true/false property `property` of that holder; `fallback` when the holder does not set it.
    bool flag_of(std::string_view holder, const char* property, bool fallback);

    // The text items carrying a non-empty string property `property` (e.g. "langKey"), in scene order.
    std::vector<std::pair<std::string, Text>> texts_with(const char* property) const;

    // The component C on the scene object `object` ("Bramik", "App"): the one way a component or a row
    // reaches the host and the other components. Every component exists before any binds, so a missing
    // one is a wiring fault: a problem naming C, the object and `who` needs it, and the result is null.
    // Keep the result as it is (a Bound), not as a raw pointer.
    template <class C>
    Bound<C> component(std::string_view object, std::string_view who) {
        C* c = SceneObject::find_component<C>(object);
        if (!c) problem("Components: " + std::string(who) + " needs " + type_name(typeid(C)) + " on " + std::string(object) +
                        ", which has none");
        return Bound<C>(c);
    }

    // Declares the stored keys `owner` writes (see KeyOwners); a key another component owns already is a
    // problem, as a missing element is.
    void own_keys(KeyOwners& owners, std::string_view owner, std::initializer_list<StoredKey> keys) {
        for (std::string& clash : owners.declare(owner, keys)) problem(std::move(clash));
    }

    // Whether rows() makes and binds one row of each template now (true unless turned off): off, a
    // template is first bound when its first row is made, and what is wrong in it is logged then.
    void set_check_rows(bool on) { *check_rows_ = on; }

    // A problem the component found itself (a value it cannot use, a component it needs and lacks).
    void problem(std::string what);
    const std::vector<std::string>& problems() const { return *problems_; }
    bool ok() const { return problems_->empty(); }

    const Element& root() const { return root_; }

    // A class's name as written in the code ("Bramik_lang"), for messages.
    static std::string type_name(const std::type_info& type);
    static std::string article_of(const std::string& word);  // "a" or "an"

private:
    template <class R, class As>
    friend class Rows;
    friend void make_lazy_panel(QQuickItem* item);
    Binder(Element root, std::string path, std::shared_ptr<std::vector<std::string>> problems);
    using Fits = bool (*)(const Element&);
    Element checked(std::string_view name, int index, const char* kind, Fits fits, bool required);
    std::vector<Element> every(std::string_view name, int expected, const char* kind, Fits fits);
    std::string where(std::string_view name, int index) const;
    int count(std::string_view name) const;

    Element root_;
    std::string path_;  // "panel_box/" inside a scoped binder
    std::shared_ptr<std::vector<std::string>> problems_;
    std::shared_ptr<bool> check_rows_ = std::make_shared<bool>(true);  // shared by the binders made from this one
};

// Rows made from one template, each tied to its C++ row object R (made as R(), then bound with a binder on
// the row; destroyed with the row's item, and found there as row_of<As>). Made by Binder::rows, which checked the template at start-up.
template <class R, class As = R>
class Rows {
public:
    Rows() = default;
    const Template& tmpl() const { return tmpl_; }
    // A new row at the end of `area`, bound; null when there is no template.
    R* add(const Container& area) const { return attach(area.add(tmpl_)); }
    // Binds a row object to an item already made from the template (a scrolling list's rows).
    R* attach(const Element& item) const {
        if (!item) return nullptr;
        auto row = std::make_unique<R>();
        Binder b(item, path_, std::make_shared<std::vector<std::string>>());
        row->bind(b);
        // Checked at start, a problem now means the scene changed under the app; not checked at start
        // (the command line's run), it is a fault of the template itself.
        for (const std::string& p : b.problems()) log_line(p);
        R* made = row.get();
        attach_row<As>(item, std::move(row));
        return made;
    }

private:
    friend class Binder;
    Template tmpl_;
    std::string path_;
};

template <class R, class As>
Rows<R, As> Binder::rows(std::string_view name) {
    Rows<R, As> out;
    out.tmpl_ = tmpl(name);
    out.path_ = "template " + std::string(name) + "/";
    if (!out.tmpl_.valid() || !root_) return out;  // the missing template is on the list already
    if (!*check_rows_) return out;
    const Element probe = out.tmpl_.create(root_);
    if (!probe) {
        problem("Scene: the template " + std::string(name) + " makes no item");
        return out;
    }
    {
        R row;
        Binder b(probe, out.path_, problems_);
        row.bind(b);
    }
    probe.destroy();
    return out;
}
