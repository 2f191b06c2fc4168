#pragma once
// One line of a component list: the scene object a component sits on and how it is made. The framework
// and the app each keep a list of these; the app makes them all, in list order.
#include <span>
#include <string_view>

#include "platform/scene_object.h"

struct ComponentEntry {
    std::string_view object;  // the scene object it sits on: "Bramik" or "App"
    Component& (*make)(Services&, SceneObject&);

    template <class T>
    static Component& make_on(Services& services, SceneObject& object) {
        return object.add<T>(services);
    }
    template <class T>
    bool makes() const {
        return make == &make_on<T>;
    }
};

template <class T>
constexpr ComponentEntry component_on(std::string_view object) {
    return {object, &ComponentEntry::make_on<T>};
}
