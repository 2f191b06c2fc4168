#include "app/components.h"

#include "framework/core/bramik.h"
#include "framework/core/bramik_lost_internet.h"
#include "framework/device/bramik_game.h"
#include "framework/services/bramik_lang.h"
#include "meter/app.h"
#include "meter/currency_list.h"
#include "meter/history.h"
#include "meter/km_list.h"
#include "meter/manager_location.h"

namespace {
// One line per component: the scene object it sits on and its class. A component made here binds its
// own scene elements in bind() and starts in begin(); see docs/components.md.
constexpr ComponentEntry kComponents[] = {
    component_on<Bramik>("Bramik"),
    component_on<Bramik_lang>("Bramik"),
    component_on<Bramik_lost_internet>("Bramik"),
    component_on<Bramik_game>("Bramik"),
    component_on<App>("App"),
    component_on<Manager_location>("App"),
    component_on<Km_list>("App"),
    component_on<History>("App"),
    component_on<Currency_list>("App"),
};
}  // namespace

std::span<const ComponentEntry> app_components() { return kComponents; }

std::vector<ComponentEntry> host_components() {
    std::vector<ComponentEntry> out;
    for (const ComponentEntry& e : kComponents)
        if (e.object == "Bramik") out.push_back(e);
    return out;
}
