// The game services' start-up and the gamepad mapping: ten slots of keys, stored by key name, turned
// once per frame into the game's actions or into navigation through the framework panel that is open,
// and the settings panel where a slot's key is captured and the keys are tested.
#include <nlohmann/json.hpp>

#include "framework/device/bramik_game.h"
#include "platform/culture.h"
#include "platform/driver_table.h"
#include "platform/gamepad.h"
#include "platform/keys_input.h"

namespace {
const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

std::string slot_key(int i) { return "gamepad_" + std::to_string(i); }

// What each slot does in the game and in a framework panel, as the settings prompt tells it.
const std::array<const char*, Bramik_game::kSlots> kTipGame = {
    "Up", "Right", "Left", "Down", "Select", "Start", "Y", "X", "A", "B"};
const std::array<const char*, Bramik_game::kSlots> kTipMenu = {
    "Previous button", "Next button", "Previous button", "Next button", "Press the button",
    "Nothing", "Nothing", "Nothing", "Press the button", "Back"};
}  // namespace

Bramik_game::Bramik_game(Services& services, SceneObject& self)
    : Component(&services.loop), services_(services), self_(self) {}

Bramik_game::~Bramik_game() {
    // Routines in flight refer to the players and the rows: they stop while those are there.
    stop_routines();
    if (own_player_) own_player_->stop();
}

void Bramik_game::bind(Binder& b) {
    b.own_keys(services_.prefs.owners(), "Bramik_game", {numbered_key("gamepad_")});
    bramik = b.component<Bramik>("Bramik", "Bramik_game");
    color_no_set_gamepad = services_.config.color("framework.color_no_set_gamepad", color_no_set_gamepad);
    for (int i = 0; i < kSlots; ++i) {
        s_tip_gamepad_func_game.emplace_back(kTipGame[static_cast<std::size_t>(i)]);
        s_tip_gamepad_func_menu.emplace_back(kTipMenu[static_cast<std::size_t>(i)]);
        sp_icon_func_gamepad.push_back(asset_picture("icon_gamepad"));
    }
    // One handle a slot from the start: the key test paints the slots a key stands for while the panel
    // is not made yet (and shows nothing).
    btn_gamepad.assign(kSlots, Button());
    // Made on its first showing.
    panel_gamepad = b.lazy(*this, "panel_gamepad", [this](Binder& panel) { bind_settings_panel(panel); });
    icon_list_music_game = asset_picture("icon_music");
    icon_free_music_game = asset_picture("icon_select");
    icon_pause_music_game = asset_picture("sp_taxi_pause");
    for (const auto& [icon, name] : {std::pair{icon_list_music_game, "icon_music"}, std::pair{icon_free_music_game, "icon_select"},
                                     std::pair{icon_pause_music_game, "sp_taxi_pause"}, std::pair{sp_icon_func_gamepad[0], "icon_gamepad"}})
        if (!icon) b.problem(std::string("Bramik_game: the app has no picture ") + name);
    item_music = b.rows<Bramik_item_music>("item_music");

    if (!bramik) return;
    // However the panel closes (its button, the back key, any hide_all_panel), the settings mode ends
    // with it, so the game sees its keys again and no key is captured into a slot meanwhile.
    bramik->register_panel(panel_gamepad, {.user_works_in = false,
                                           .gives_way_to_list_box = false,
                                           .on_close = Action(*this, [this] {
                                               if (is_in_setting_gamepad && !is_gamepad) close_setting_gamepad();
                                           })});
    bramik->set_gamepad_handler(Owned<bool>(*this, [this](bool on) { set_gamepad_in_framework(on); }));
    bramik->set_gamepad_buttons(Owned<const Button&>(*this, [this](const Button& btn) { add_button_framework_gamepad(btn); }));
    bramik->set_gamepad_settings({panel_gamepad, Action(*this, [this] { show_setting_gamepad(); }),
                                  Action(*this, [this] { close_setting_gamepad(); })});
    bramik->set_music_services({Action(*this, [this] { show_list_music_game(); }),
                                Owned<std::shared_ptr<MusicPlayer>>(*this, [this](std::shared_ptr<MusicPlayer> p) {
                                    load_bk_music(std::move(p));
                                })});
    bramik->register_start(Start_stage::services, Action(*this, [this] { on_start(); }));
}

void Bramik_game::bind_settings_panel(Binder& panel) {
    panel_setup_button_gamepad = panel.get<Panel>("panel_setup_button_gamepad");
    obj_btn_edit_all = panel.get<Button>("obj_btn_edit_all");
    obj_btn_edit_all_done = panel.get<Button>("obj_btn_edit_all_done");
    obj_btn_set_default = panel.get<Button>("obj_btn_set_default");
    txt_gamepad_name = panel.get<Text>("txt_gamepad_name");
    btn_gamepad = panel.all<Button>("btn_gamepad", kSlots);
    btn_gamepad.resize(kSlots);  // a scene short of slots is told above; the missing ones do nothing
    Binder prompt = panel.in("panel_setup_button_gamepad");
    txt_gamepad_name_func_game = prompt.get<Text>("txt_gamepad_name_func_game");
    txt_gamepad_name_func_menu = prompt.get<Text>("txt_gamepad_name_func_menu");
    img_icon_func_gamepad = prompt.get<ImageElement>("img_icon_func_gamepad");
    Text_set_gamepad_name = prompt.get<Text>("Text_set_gamepad_name");
    for (int i = 0; i < kSlots; ++i) {
        btn_gamepad[static_cast<std::size_t>(i)].on_click(*this, [this, i] { setup_button_gamepad(i); });
        // Each slot shows its key, whenever the panel is made.
        show_key_name(i, key_name(key_code_gamepad[static_cast<std::size_t>(i)]));
    }
    obj_btn_edit_all.on_click(*this, [this] { btn_edit_all_gamepad(); });
    obj_btn_set_default.on_click(*this, [this] { btn_set_default_gamepad(); });
    // The assign-all run ends by itself after slot 9; its button stops it at the slot reached.
    obj_btn_edit_all_done.on_click(*this, [this] {
        index_button_setup_gamepad = kSlots - 1;
        is_edit_all_gamepad = true;
        act_done_edit_gamepad();
    });
    panel.get<Button>("hide_gamepad").on_click(*this, [this] {
        if (bramik) bramik->hide_gamepad();
    });
}

void Bramik_game::on_start() {
    if (bramik && bramik->type_app == TypeApp::Game) {
        load_bramik_game();
    } else {
        self_.destroy(this);  // a plain app has no game services from here on; nothing of this runs after
    }
}

void Bramik_game::load_bramik_game() {
    own_player_ = services_.music.make("Bramik_game");
    sound_bk_game = own_player_;
    load_gamepad_data();
    start(try_check_gamepad_connect());
}

Key Bramik_game::get_key_code_by_name(const std::string& s_name_key) {
    return key_from_name(s_name_key).value_or(Key::None);
}

void Bramik_game::load_gamepad_data() {
    for (int i = 0; i < kSlots; ++i) {
        const std::string name = services_.prefs.get_string(slot_key(i));
        key_code_gamepad[static_cast<std::size_t>(i)] =
            name.empty() ? kDefaultKeys[static_cast<std::size_t>(i)] : get_key_code_by_name(name);
    }
}

void Bramik_game::show_key_name(int slot, std::string_view name) {
    Text(btn_gamepad[static_cast<std::size_t>(slot)].find("txt_key")).set_text(name);
}

double Bramik_game::next_frame_in() const { return kNoFrame; }  // only keys give it work

void Bramik_game::update(float /*dt*/) {
    const Keys& keys = services_.loop.keys();
    if (is_gamepad && keys.any_down()) play_keys(keys);
    if (!is_in_setting_gamepad) return;
    if (is_setup_gamepad) {
        capture(keys);
        return;
    }
    if (!keys.any_down()) return;
    reset_status_gamepad();
    const Color hl = bramik ? Color::from_bytes(bramik->color_highlight) : kWhite;
    for (int i = 0; i < kSlots; ++i)
        if (keys.down(key_code_gamepad[static_cast<std::size_t>(i)])) btn_gamepad[static_cast<std::size_t>(i)].set_color(hl);
}

void Bramik_game::play_keys(const Keys& keys) {
    const auto slot = [&](int i) { return keys.down(key_code_gamepad[static_cast<std::size_t>(i)]); };
    if (!is_gamepad_framework) {
        for (int i = 0; i < kSlots; ++i)
            if (slot(i)) {
                auto action = on_button_gamepad[static_cast<std::size_t>(i)];  // a copy: it may replace itself
                action();
            }
        return;
    }
    // The list is held: a press may close the panel, and with it start another list.
    const auto list = list_button_framwork;
    if (slot(0) || slot(2)) move_framework(-1);
    if (slot(3) || slot(1)) move_framework(+1);
    if (slot(9) && bramik) bramik->act_Escape();
    if ((slot(4) || slot(8)) && !list->empty()) {
        const auto at = static_cast<std::size_t>(index_button_framwork);
        if (at < list->size() && (*list)[at].interactable()) (*list)[at].click();
    }
}

void Bramik_game::move_framework(int step) {
    auto& list = *list_button_framwork;
    if (list.empty()) return;
    reset_all_btn_framework();
    const int n = static_cast<int>(list.size());
    index_button_framwork = ((index_button_framwork + step) % n + n) % n;
    if (bramik) list[static_cast<std::size_t>(index_button_framwork)].set_color(Color::from_bytes(bramik->color_highlight));
}

void Bramik_game::reset_all_btn_framework() {
    for (const Button& b : *list_button_framwork) b.set_color(kWhite);
}

void Bramik_game::capture(const Keys& keys) {
    if (!keys.any_down() || keys.down(Key::Mouse0)) return;  // the finger that tapped the slot is no key for it
    for (std::size_t k = 0; k < key_count; ++k) {
        const Key key = static_cast<Key>(k);
        if (!keys.down(key)) continue;
        const std::string name(key_name(key));
        check_duplicate_buttons(key);
        Text_set_gamepad_name.set_text(name);
        Text_set_gamepad_name.set_color(kRed);
        show_key_name(index_setup_gamepad, name);
        key_code_gamepad[static_cast<std::size_t>(index_setup_gamepad)] = key;
        (void)services_.prefs.set_string(slot_key(index_setup_gamepad), name);
        reset_status_gamepad();
        if (!capture_end_pending_ && bramik) {
            capture_end_pending_ = true;
            bramik->delay_function(kCaptureEndSeconds, Action(*this, [this] { act_done_edit_gamepad(); }));
        }
    }
}

void Bramik_game::check_duplicate_buttons(Key key_new) {
    for (int i = 0; i < kSlots; ++i) {
        if (key_code_gamepad[static_cast<std::size_t>(i)] != key_new) continue;
        key_code_gamepad[static_cast<std::size_t>(i)] = Key::None;
        // Stored as the empty key: a deleted entry would bring the default back at the next start, and
        // with it the key on two slots.
        (void)services_.prefs.set_string(slot_key(i), key_name(Key::None));
        show_key_name(i, key_name(Key::None));
    }
}

void Bramik_game::act_done_edit_gamepad() {
    capture_end_pending_ = false;
    panel_setup_button_gamepad.set_active(false);
    if (is_edit_all_gamepad) {
        ++index_button_setup_gamepad;
        if (index_button_setup_gamepad < kSlots) {
            setup_button_gamepad(index_button_setup_gamepad);
        } else {
            is_edit_all_gamepad = false;
            is_setup_gamepad = false;
            obj_btn_edit_all.set_active(true);
            obj_btn_edit_all_done.set_active(false);
            obj_btn_set_default.set_active(true);
        }
        return;
    }
    is_setup_gamepad = false;
}

void Bramik_game::reset_status_gamepad() {
    for (const Button& b : btn_gamepad) b.set_color(Color::from_bytes(color_no_set_gamepad));
}

void Bramik_game::setup_button_gamepad(int index_btn) {
    if (index_btn < 0 || index_btn >= kSlots) return;
    const auto i = static_cast<std::size_t>(index_btn);
    reset_status_gamepad();
    index_setup_gamepad = index_btn;
    if (bramik) btn_gamepad[i].set_color(Color::from_bytes(bramik->color_highlight));
    txt_gamepad_name_func_game.set_text(i < s_tip_gamepad_func_game.size() ? s_tip_gamepad_func_game[i] : "");
    txt_gamepad_name_func_menu.set_text(i < s_tip_gamepad_func_menu.size() ? s_tip_gamepad_func_menu[i] : "");
    if (i < sp_icon_func_gamepad.size()) img_icon_func_gamepad.set_picture(sp_icon_func_gamepad[i]);
    Text_set_gamepad_name.set_text(key_name(key_code_gamepad[i]));
    Text_set_gamepad_name.set_color(kBlue);
    is_setup_gamepad = true;
    panel_setup_button_gamepad.set_active(true);
}

void Bramik_game::btn_edit_all_gamepad() {
    is_edit_all_gamepad = true;
    obj_btn_edit_all.set_active(false);
    obj_btn_edit_all_done.set_active(true);
    obj_btn_set_default.set_active(false);
    index_button_setup_gamepad = 0;
    setup_button_gamepad(0);
}

void Bramik_game::btn_set_default_gamepad() {
    reset_status_gamepad();
    key_code_gamepad = kDefaultKeys;
    for (int i = 0; i < kSlots; ++i) {
        (void)services_.prefs.delete_key(slot_key(i));
        show_key_name(i, key_name(kDefaultKeys[static_cast<std::size_t>(i)]));
    }
    panel_setup_button_gamepad.set_active(false);
}

void Bramik_game::show_setting_gamepad() {
    panel_setup_button_gamepad.set_active(false);
    reset_status_gamepad();
    for (int i = 0; i < kSlots; ++i) show_key_name(i, key_name(key_code_gamepad[static_cast<std::size_t>(i)]));
    is_gamepad = false;
    is_setup_gamepad = false;
    is_in_setting_gamepad = true;
    obj_btn_edit_all.set_active(true);
    obj_btn_edit_all_done.set_active(false);
    obj_btn_set_default.set_active(true);
    const std::vector<std::string> names = services_.gamepads.names();
    txt_gamepad_name.set_active(!names.empty());
    if (!names.empty()) txt_gamepad_name.set_text(names.back());
}

void Bramik_game::close_setting_gamepad() {
    is_in_setting_gamepad = false;
    is_gamepad = true;
    // A capture or an assign-all run left open would take the next key the game should see.
    is_setup_gamepad = false;
    is_edit_all_gamepad = false;
    panel_setup_button_gamepad.set_active(false);
}

void Bramik_game::set_gamepad_in_framework(bool is_in_framework) {
    if (is_in_framework) {
        clear_key_focus(panel_gamepad);
        list_button_framwork = std::make_shared<std::vector<Button>>();
        index_button_framwork = 0;
    }
    is_gamepad_framework = is_in_framework;
}

void Bramik_game::add_button_framework_gamepad(const Button& button) { list_button_framwork->push_back(button); }

void Bramik_game::set_list_button_Gamepad(std::shared_ptr<std::vector<Button>> list_button) {
    clear_key_focus(panel_gamepad);
    list_button_framwork = list_button ? std::move(list_button) : std::make_shared<std::vector<Button>>();
    index_button_framwork = 0;
    is_gamepad_framework = true;
}

void Bramik_game::set_list_tip_gamepad(std::vector<std::string> tips) { s_tip_gamepad_func_game = std::move(tips); }

Routine Bramik_game::try_check_gamepad_connect() {
    for (;;) {
        co_await seconds(kPollSeconds);
        const std::vector<std::string> names = services_.gamepads.names();
        if (!names.empty() && act_status_change_gamepad) {
            auto report = act_status_change_gamepad;
            report(names.front());
        }
    }
}

void Bramik_game::add_driver_rows(DriverTable& table) {
    table.add_member(*this, "gamepad", [this] {
        nlohmann::ordered_json slots = nlohmann::ordered_json::array();
        for (const Key k : key_code_gamepad) slots.push_back(std::string(key_name(k)));
        return nlohmann::ordered_json{{"slots", slots},
                                      {"setting", is_in_setting_gamepad && !is_gamepad},
                                      {"capturing", is_setup_gamepad ? index_setup_gamepad : -1},
                                      {"in_framework", is_gamepad_framework},
                                      {"highlighted", is_gamepad_framework ? index_button_framwork : -1}};
    });
}
