#pragma once
// The game services: a mapping of ten gamepad buttons to keys, with framework-panel navigation and a
// settings panel (bramik_gamepad.cpp), and the background music chosen from the server's list
// (bramik_music.cpp). Only apps configured as games keep the component; at start-up it removes itself
// otherwise. It reaches the host through the binder and hands it what the host relies on: its panel,
// the gamepad's framework navigation and its settings screen.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/bramik.h"
#include "framework/device/bramik_music_item.h"
#include "platform/binder.h"
#include "platform/frame_loop.h"
#include "platform/keys.h"
#include "platform/music.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/element.h"

class Bramik_game : public Component {
public:
    static constexpr int kSlots = 10;
    static constexpr float kPollSeconds = 2.5f;      // the connection poll
    static constexpr float kCaptureEndSeconds = 0.3f;  // a key assigned, the prompt closes this much later
    // The slots' keys on a first start, slot 0 to 9.
    static constexpr std::array<Key, kSlots> kDefaultKeys = {Key::UpArrow, Key::RightArrow, Key::LeftArrow, Key::DownArrow,
                                                             Key::Space,   Key::Return,     Key::W,         Key::D,
                                                             Key::S,       Key::A};

    Bramik_game(Services& services, SceneObject& self);
    ~Bramik_game() override;
    void bind(Binder& b) override;
    void update(float dt) override;
    double next_frame_in() const override;
    void add_driver_rows(DriverTable& table) override;

    // Scene wiring of the settings panel.
    Panel panel_gamepad;
    Panel panel_setup_button_gamepad;
    Button obj_btn_edit_all, obj_btn_edit_all_done, obj_btn_set_default;
    Text txt_gamepad_name, txt_gamepad_name_func_game, txt_gamepad_name_func_menu;
    std::vector<std::string> s_tip_gamepad_func_game, s_tip_gamepad_func_menu;
    std::vector<Button> btn_gamepad;  // one per slot; its `txt_key` shows the slot's key name
    std::vector<PictureRef> sp_icon_func_gamepad;
    ImageElement img_icon_func_gamepad;
    Text Text_set_gamepad_name;
    Rgba color_no_set_gamepad{255, 255, 255, 255};

    // The mapping and its modes.
    std::array<Action, kSlots> on_button_gamepad{};
    std::array<Key, kSlots> key_code_gamepad = kDefaultKeys;
    bool is_setup_gamepad = false;
    bool is_in_setting_gamepad = true;
    bool is_gamepad = true;
    bool is_edit_all_gamepad = false;
    bool is_gamepad_framework = false;
    int index_setup_gamepad = 0;
    int index_button_setup_gamepad = 0;
    // The buttons of the framework panel now open (or a list the game owns, set_list_button_Gamepad).
    std::shared_ptr<std::vector<Button>> list_button_framwork = std::make_shared<std::vector<Button>>();
    int index_button_framwork = 0;
    ActionText act_status_change_gamepad;

    void load_bramik_game();
    void show_setting_gamepad();
    void close_setting_gamepad();
    void setup_button_gamepad(int index_btn);
    void btn_set_default_gamepad();
    void btn_edit_all_gamepad();
    // The game's action of each slot (the names say which pad button the slot stands for).
    void set_gampad_keydown_down(Action a) { on_button_gamepad[0] = std::move(a); }
    void set_gampad_keydown_right(Action a) { on_button_gamepad[1] = std::move(a); }
    void set_gampad_keydown_left(Action a) { on_button_gamepad[2] = std::move(a); }
    void set_gampad_keydown_up(Action a) { on_button_gamepad[3] = std::move(a); }
    void set_gampad_keydown_select(Action a) { on_button_gamepad[4] = std::move(a); }
    void set_gampad_keydown_start(Action a) { on_button_gamepad[5] = std::move(a); }
    void set_gampad_keydown_y(Action a) { on_button_gamepad[6] = std::move(a); }
    void set_gampad_keydown_x(Action a) { on_button_gamepad[7] = std::move(a); }
    void set_gampad_keydown_a(Action a) { on_button_gamepad[8] = std::move(a); }
    void set_gampad_keydown_b(Action a) { on_button_gamepad[9] = std::move(a); }
    void set_gamped_act_change_status(ActionText a) { act_status_change_gamepad = std::move(a); }
    void set_gamepad_in_framework(bool is_in_framework);
    void add_button_framework_gamepad(const Button& button);
    // Navigation over a list the game keeps (and may change while it is used).
    void set_list_button_Gamepad(std::shared_ptr<std::vector<Button>> list_button);
    void set_list_tip_gamepad(std::vector<std::string> tips);

    // Background music.
    PictureRef icon_list_music_game, icon_free_music_game, icon_pause_music_game;
    std::shared_ptr<MusicPlayer> sound_bk_game;  // the music player in use
    // The row previewed last: its place in the list of that opening of the list box (rows are reused
    // as the list scrolls, and a new list is new rows); -1 for none.
    int item_music_temp = -1;
    AudioBytes data_music_temp;          // its downloaded bytes
    Rows<Bramik_item_music> item_music;  // the music list's rows
    struct Track {
        std::string name, id, link;
    };
    std::vector<Track> list_music;  // the list shown

    void show_list_music_game();
    void play_item_music_background_game(Bramik_item_music& item_music);
    void select_item_music_background_game(Bramik_item_music& item_music);
    void load_bk_music(std::shared_ptr<MusicPlayer> audio_bk_music);

    // The component's own player, which plays nothing by itself.
    const std::shared_ptr<MusicPlayer>& own_player() const { return own_player_; }

private:
    void bind_settings_panel(Binder& panel);
    void on_start();
    void load_gamepad_data();
    static Key get_key_code_by_name(const std::string& s_name_key);
    void check_duplicate_buttons(Key key_new);
    void act_done_edit_gamepad();
    void reset_status_gamepad();
    void reset_all_btn_framework();
    void show_key_name(int slot, std::string_view name);
    void move_framework(int step);
    void play_keys(const Keys& keys);
    void capture(const Keys& keys);
    Routine try_check_gamepad_connect();

    void act_show_list_music_game(const std::string& s_data);
    void act_close_list_music();
    void act_play_music(const HttpRequest& request);
    void download_and_set_bk_music(const HttpRequest& request);
    bool may_download(const std::string& link);
    Routine downloadAudio(std::string url_audio);
    void fill_music_row(const Element& item, int position);
    bool previewed(const Bramik_item_music& row) const;
    Bramik_item_music* previewed_row() const;
    std::uint64_t music_opening_ = 0;  // the list box's opening that shows the music list

    Services& services_;
    SceneObject& self_;
    Bound<Bramik> bramik;
    std::shared_ptr<MusicPlayer> own_player_;
    // One end per capture: a key pressed while the end is pending is assigned but schedules no other.
    bool capture_end_pending_ = false;
};
