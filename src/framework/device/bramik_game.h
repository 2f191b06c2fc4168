#pragma once
// The game services' component. Only apps configured as games keep it; at start-up it removes itself
// otherwise. It reaches the host through the binder and hands it what the host relies on: its panel, the
// gamepad's framework navigation and its settings screen.
#include "framework/core/bramik.h"
#include "platform/binder.h"
#include "platform/frame_loop.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/element.h"

class Bramik_game : public Component {
public:
    Bramik_game(Services& services, SceneObject& self) : Component(&services.loop), self_(self) {}

    void bind(Binder& b) override {
        host_ = b.component<Bramik>("Bramik", "Bramik_game");
        if (!host_) return;
        panel_gamepad = b.opt<Panel>("panel_gamepad");  // the settings screen, when the scene has one
        host_->register_panel(panel_gamepad);
        host_->set_gamepad_handler(Owned<bool>(*this, [this](bool on) { set_gamepad_in_framework(on); }));
        host_->set_gamepad_settings({panel_gamepad, Action(*this, [this] { show_setting_gamepad(); }),
                                     Action(*this, [this] { close_setting_gamepad(); })});
        host_->register_start(Start_stage::services, Action(*this, [this] { on_start(); }));
    }

    Panel panel_gamepad;
    bool is_gamepad_in_framework = false;
    bool is_loaded = false;

    void load_bramik_game() { is_loaded = true; }
    void set_gamepad_in_framework(bool on) { is_gamepad_in_framework = on; }
    void show_setting_gamepad() { panel_gamepad.set_active(true); }
    void close_setting_gamepad() { panel_gamepad.set_active(false); }

private:
    void on_start() {
        if (host_->type_app == TypeApp::Game) {
            load_bramik_game();
        } else {
            self_.destroy(this);  // a plain app has no game services from here on; nothing of this runs after
        }
    }

    SceneObject& self_;
    Bound<Bramik> host_;
};
