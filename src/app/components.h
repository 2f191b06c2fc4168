#pragma once
// The app's component list: each entry makes one component on its scene object.
#include <span>
#include <string_view>

#include "platform/scene_object.h"
#include "platform/services.h"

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

// Every component of the app, in the order they are made, bound and begun.
std::span<const ComponentEntry> app_components();

// The framework host's own entries (those on "Bramik"), and the host plus the one entry that makes T:
// what a test needs to start one component on the real scene.
std::vector<ComponentEntry> host_components();
template <class T>
std::vector<ComponentEntry> host_with() {
    std::vector<ComponentEntry> out = host_components();
    for (const ComponentEntry& e : app_components())
        if (e.makes<T>() && e.object != "Bramik") out.push_back(e);
    return out;
}
