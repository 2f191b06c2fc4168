#pragma once
// The scene contract: components look their scene elements up through a Binder, which checks that
// each one exists and is of the kind that binds it, and keeps every problem it finds. The app refuses to
// start while the list is not empty, naming each element, so a renamed or retyped element in the scene
// is caught before anyone taps a dead button.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/prefs_keys.h"
#include "platform/scene_object.h"
#include "platform/ui/container.h"
#include "platform/ui/element.h"
#include "platform/ui/widgets.h"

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

    // A binder for what lies under the element `name` (e.g. the `close` button of one panel). It shares
    // this binder's problem list and names its problems by the path.
    Binder in(std::string_view name, int index = 0);

    // A template declared in a `templates` object of the scene (Main.qml's, or a screen file's own).
    Template tmpl(std::string_view name);

    // The text items carrying a non-empty string property `property` (e.g. "langKey"), in scene order.
    std::vector<std::pair<std::string, Text>> texts_with(const char* property) const;

    // The component C on the scene object `object` ("Bramik", "App"): the one way a component or a row
    // reaches the host and the other components. Every component exists before any binds, so a missing
    // one is a wiring fault: a problem naming C, the object and `who` needs it, and the result is null.
    template <class C>
    C* component(std::string_view object, std::string_view who) {
        C* c = SceneObject::find_component<C>(object);
        if (!c) problem("Components: " + std::string(who) + " needs " + type_name(typeid(C)) + " on " + std::string(object) +
                        ", which has none");
        return c;
    }

    // Declares the stored keys `owner` writes (see KeyOwners); a key another component owns already is a
    // problem, as a missing element is.
    void own_keys(KeyOwners& owners, std::string_view owner, std::initializer_list<StoredKey> keys) {
        for (std::string& clash : owners.declare(owner, keys)) problem(std::move(clash));
    }

    // A problem the component found itself (a value it cannot use, a component it needs and lacks).
    void problem(std::string what);
    const std::vector<std::string>& problems() const { return *problems_; }
    bool ok() const { return problems_->empty(); }

    const Element& root() const { return root_; }

    // A class's name as written in the code ("Bramik_lang"), for messages.
    static std::string type_name(const std::type_info& type);

private:
    Binder(Element root, std::string path, std::shared_ptr<std::vector<std::string>> problems);
    using Fits = bool (*)(const Element&);
    Element checked(std::string_view name, int index, const char* kind, Fits fits, bool required);
    std::vector<Element> every(std::string_view name, int expected, const char* kind, Fits fits);
    std::string where(std::string_view name, int index) const;
    int count(std::string_view name) const;

    Element root_;
    std::string path_;  // "panel_box/" inside a scoped binder
    std::shared_ptr<std::vector<std::string>> problems_;
};
