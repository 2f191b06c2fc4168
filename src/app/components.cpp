#include "app/components.h"

#include "framework/device/bramik_device_orientation_change.h"
#include "meter/app.h"
#include "meter/currency_list.h"
#include "meter/history.h"
#include "meter/km_list.h"
#include "meter/manager_location.h"

namespace {
// One line per meter component, on the scene object "App". A component made here binds its own scene
// elements in bind() and starts in begin(); see docs/components.md.
constexpr ComponentEntry kMeter[] = {
    component_on<App>("App"),
    component_on<Manager_location>("App"),
    component_on<Km_list>("App"),
    component_on<History>("App"),
    component_on<Currency_list>("App"),
    // The meter screen's portrait and landscape layouts, on the holder of that name in Main.qml.
    component_on<Bramik_DeviceOrientationChange>("orientation_meter"),
};

std::vector<ComponentEntry> joined() {
    std::vector<ComponentEntry> out;
    for (const ComponentEntry& e : framework_components()) out.push_back(e);
    for (const ComponentEntry& e : meter_components()) out.push_back(e);
    return out;
}
}  // namespace

std::span<const ComponentEntry> meter_components() { return kMeter; }

std::span<const ComponentEntry> app_components() {
    static const std::vector<ComponentEntry> all = joined();
    return all;
}

std::span<const ComponentEntry> host_components() { return framework_components(); }
