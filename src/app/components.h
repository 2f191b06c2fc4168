#pragma once
// The app's component list: the framework's (framework_components()) and then the meter's, each entry
// making one component on its scene object.
#include <span>
#include <vector>

#include "framework/framework_components.h"
#include "platform/component_entry.h"
#include "platform/services.h"

// The meter's own components, in order.
std::span<const ComponentEntry> meter_components();

// Every component of the app, in the order they are made, bound and begun: the framework's, then the meter's.
std::span<const ComponentEntry> app_components();

// The framework alone, and the framework plus the one meter entry that makes T: what a test needs to
// start one component on the real scene.
std::span<const ComponentEntry> host_components();
template <class T>
std::vector<ComponentEntry> host_with() {
    const auto host = host_components();
    std::vector<ComponentEntry> out(host.begin(), host.end());
    for (const ComponentEntry& e : meter_components())
        if (e.makes<T>()) out.push_back(e);
    return out;
}
