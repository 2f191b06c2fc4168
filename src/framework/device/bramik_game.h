#pragma once
// The game services' component. Only apps configured as games keep it; the host destroys it at start-up
// otherwise. What the host relies on lives here: its panel and whether framework panels take the pad.
#include "platform/frame_loop.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/element.h"

class Bramik_game : public Component {
public:
    Bramik_game(Services& services, SceneObject& /*self*/) : Component(&services.loop) {}

    Panel panel_gamepad;
    bool is_gamepad_in_framework = false;
    bool is_loaded = false;

    void load_bramik_game() { is_loaded = true; }
    void set_gamepad_in_framework(bool on) { is_gamepad_in_framework = on; }
    void show_setting_gamepad() { panel_gamepad.set_active(true); }
    void close_setting_gamepad() { panel_gamepad.set_active(false); }
};
