#include "framework/framework_components.h"

#include "framework/core/bramik.h"
#include "framework/core/bramik_ads.h"
#include "framework/core/bramik_lost_internet.h"
#include "framework/device/bramik_camera.h"
#include "framework/device/bramik_game.h"
#include "framework/services/bramik_account.h"
#include "framework/services/bramik_lang.h"
#include "framework/services/bramik_login.h"
#include "framework/services/bramik_rate.h"
#include "framework/services/bramik_app_list.h"
#include "framework/services/bramik_share.h"

namespace {
// One line per framework component, all on the scene object "Bramik", the host first. A component
// registers its panels and start-up steps with the host in its own bind(); see docs/components.md.
constexpr ComponentEntry kFramework[] = {
    component_on<Bramik>("Bramik"),
    component_on<Bramik_game>("Bramik"),
    component_on<Bramik_lang>("Bramik"),
    component_on<Bramik_lost_internet>("Bramik"),
    component_on<Bramik_share>("Bramik"),
    component_on<Bramik_login>("Bramik"),
    component_on<Bramik_account>("Bramik"),
    component_on<Bramik_camera>("Bramik"),
    component_on<Bramik_rate>("Bramik"),
    component_on<Bramik_app_list>("Bramik"),
    component_on<Bramik_ads>("Bramik"),
};
}  // namespace

std::span<const ComponentEntry> framework_components() { return kFramework; }
