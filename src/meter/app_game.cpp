// The meter as a game (a configuration of kind Game): a steering-wheel remote or a small pad runs the
// trip without the screen being touched, the settings offer the pad's mapping and the background
// music, and the chosen music plays while the meter runs. In a plain app none of this exists.
#include "framework/core/bramik.h"
#include "framework/device/bramik_game.h"
#include "meter/app.h"
#include "meter/history.h"

void App::bind_game(Binder& b) { game = b.component<Bramik_game>("Bramik", "App"); }

void App::bind_game_settings(Binder& screen) {
    panel_setting_game = screen.get<Panel>("panel_setting_game");
    txt_gamepad_status = screen.get<Text>("txt_gamepad_status");
    screen.get<Button>("btn_show_gamepad").on_click(*this, [this] {
        play_click();
        if (bramik) bramik->show_gamepad();
    });
    screen.get<Button>("btn_show_list_music_game").on_click(*this, [this] {
        play_click();
        if (bramik) bramik->show_list_music_game();
    });
    // The screen made late shows what it would have shown made at start.
    panel_setting_game.set_active(is_game_);
    txt_gamepad_status.set_text(gamepad_status_);
}

void App::begin_game() {
    // The host has kept the game services, or removed them for a plain app.
    is_game_ = bramik && bramik->type_app == TypeApp::Game && game;
    panel_setting_game.set_active(is_game_);
    if (!is_game_) return;
    Bramik_game& g = *game;
    // A slot's action runs only where a finger could tap its button now: on the meter screen, with the
    // button shown (the history or the settings over it take the pad's keys for nothing).
    const auto on_meter = [this](const Button& btn) {
        const bool covered = panel_setting.active() || (history && history->panel_history.active());
        if (!covered && btn.shown()) btn.click();
    };
    g.set_gampad_keydown_select(Action(*this, [this, on_meter] { on_meter(btn_obj_play); }));      // Begin/Pause
    g.set_gampad_keydown_start(Action(*this, [this, on_meter] { on_meter(btn_obj_stop); }));       // Stop
    g.set_gampad_keydown_a(Action(*this, [this, on_meter] { on_meter(btn_obj_new_guest); }));      // New guest
    g.set_gampad_keydown_x(Action(*this, [this, on_meter] { on_meter(btn_obj_print); }));          // Print
    g.set_gampad_keydown_y(Action(*this, [this] {                                                  // History
        if (!panel_setting.active() && !(history && history->panel_history.active())) btn_show_history();
    }));
    g.set_gampad_keydown_right(Action(*this, [this] {  // Settings
        if (!panel_setting.active()) btn_show_setting();
    }));
    // Back: the settings or the history close, on the meter the exit prompt opens, as the back key does.
    g.set_gampad_keydown_b(Action(*this, [this] {
        if (bramik) bramik->act_Escape();
    }));
    g.set_list_tip_gamepad({"Nothing", "Settings", "Nothing", "Nothing", "Begin / Pause", "Stop", "History", "Print",
                            "New guest", "Back"});
    g.set_gamped_act_change_status(ActionText(*this, [this](const std::string& name) {
        gamepad_status_ = tr("gamepad_connected", "Gamepad:") + " " + name;
        txt_gamepad_status.set_text(gamepad_status_);
    }));
    music_bk = services_.music.make("meter");
    music_bk->set_repeat(true);  // background music goes on for the whole shift
    bramik->load_bk_music(music_bk);
}
