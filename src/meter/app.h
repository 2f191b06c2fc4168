#pragma once
// The meter's controller: the trip's state machine (idle, running, paused), the running time, the
// distance, the fare and the price per kilometre in force, drawn on the four digit areas.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "meter/digit_control.h"
#include "meter/distance_data.h"
#include "platform/binder.h"
#include "platform/music.h"
#include "platform/scene_object.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/ui/container.h"
#include "platform/ui/widgets.h"

class Bramik;
class Bramik_lang;
class Bramik_rate;
class Bramik_share;
class Bramik_game;
class Bramik_app_list;
class History;
class Km_list;
class Currency_list;
class Manager_location;

class App : public Component {
public:
    App(Services& services, SceneObject& self);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    void bind(Binder& b) override;

    // Scene wiring.
    Panel panel_main;
    Panel panel_setting;
    Bound<History> history;
    std::vector<PictureRef> sp_digit_number;  // 0-9 digits, 10 colon, 11 bar, 12 decimal point, 13 minus
    PictureRef sp_taxi_play;
    PictureRef sp_taxi_pause;
    Template obj_digit_n;
    Bound<Bramik> bramik;
    Bound<Bramik_lang> lang;  // the host's language manager
    Bound<Bramik_share> share;  // the host's share panel
    Bound<Bramik_rate> rate;    // the host's rating panel
    // Games only: the pad's slots run the meter, the settings offer the pad and the background music.
    Bound<Bramik_game> game;
    Panel panel_setting_game;
    Text txt_gamepad_status;
    std::shared_ptr<MusicPlayer> music_bk;  // the meter's player of the background music
    Bound<Bramik_app_list> app_list;  // the host's list of the maker's other apps

    // Trip state.
    float time_second = 0;
    float speed_time_pending_bill = 0;
    float km = 0;
    float speed_time_second = 0;
    float bill_price = 0;
    std::int32_t status_play = 0;
    float p_location_lon_start = 0;
    float p_location_lat_start = 0;

    std::array<Digit_Control, 4> digit_control;
    std::unique_ptr<Sound> sound_click;
    Button btn_obj_stop;
    Button btn_obj_new_guest;
    Button btn_obj_print;
    Button btn_obj_play;
    ImageElement img_btn_play;
    Text txt_btn_play;
    float price_per_km = 0.5f;
    InputField inp_setting_price_km;
    std::vector<distance_data> list_distance_test;
    std::vector<float> p_lot_test;
    std::vector<float> p_lat_test;

    // Start-up, once the scene is bound: starts the host with the meter's back-key hook.
    void begin() override;
    void update(float dt) override;
    double next_frame_in() const override;  // a running trip's next counted second or fare

    // Bound to the meter screen.
    void btn_play();
    void btn_stop();
    void btn_new_guest();
    void btn_show_setting();
    void btn_closer_setting();
    void btn_show_sel_lang();
    void btn_app_share();
    void btn_show_rate_app();
    void btn_app_other();
    void btn_show_list_currency();
    void on_done_update_price_km();
    void btn_show_history();
    void btn_close_history();
    void btn_print_invoice_printing();
    // Asks first: clearing the history cannot be undone.
    void btn_del_log_Invoice();

    // Called by other components.
    void show_digit_price_bill(float f_km);
    void set_price_per_km(float price);
    // Takes a typed default price by the price rule: stored and put in force (the settings field and
    // the price area follow), or refused with the rule's message. True when taken.
    bool take_default_price(const std::string& typed);
    std::int32_t get_status_play() const { return status_play; }
    float get_km() const { return km; }
    distance_data get_distance_test();
    void show_digit(std::string_view s_show, const Digit_Control& area);
    void show_digit(std::string_view s_show, int area) { show_digit(s_show, digit_control[static_cast<size_t>(area)]); }
    void play_click();

    // The text an area shows, read back from its glyphs ("?" for a glyph without a picture).
    std::string read_digit(int area) const;
    // The driver's `display` and the dump's "display": the four readings.
    void add_driver_rows(DriverTable& table) override;

private:
    // Game kind (app_game.cpp): the slots' meter actions, the settings' game buttons, the music.
    void bind_game(Binder& b);
    void bind_game_settings(Binder& screen);  // the settings screen's game part, when it is made
    void begin_game();
    void delete_history_confirmed();
    void check_statu_play();
    void show_play_label();
    // Where the trip begins or ends: the tracker's held position, or a test position in development mode.
    distance_data current_position();
    void cal_bill();
    // Trips the store refused earlier go in before the app's next write of its own.
    void store_kept_trips();
    static std::string with_reason(std::string text, const Prefs::Result& failed);
    void on_check_exit_app();
    void refuse_price(const std::string& more = {});
    // The trip in progress in the store: written while it runs or is paused, read back at start-up.
    void keep_trip(bool read_tiers = true);
    void restore_trip();
    std::string tr(std::string_view key, std::string_view english) const;
    Km_list* km_list() const;
    Manager_location* tracker() const;
    Currency_list* currency() const;

    Services& services_;
    SceneObject& self_;
    Bound<Km_list> km_list_;
    Bound<Manager_location> tracker_;
    Bound<Currency_list> currency_;
    // What the settings field was given; a text that differs is what the driver typed.
    std::string setting_text_;
    bool is_game_ = false;         // the settings offer the pad and the music
    std::string gamepad_status_;   // the connected pad, as the settings show it
    float since_kept_ = 0;         // seconds of running since the trip was last kept
    bool kept_ = true;             // whether the last keep succeeded
    std::int32_t trip_id_ = 0;     // tells this trip's kept state from a later trip's
    std::int32_t next_trip_id_ = 1;
    std::string kept_tiers_;               // the tier state the last keep read
    std::int32_t kept_tier_in_force_ = -1;
};
