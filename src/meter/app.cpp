#include "meter/app.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>

#include "framework/core/bramik.h"
#include "framework/services/bramik_lang.h"
#include "framework/services/bramik_rate.h"
#include "framework/services/bramik_app_list.h"
#include "framework/services/bramik_share.h"
#include "meter/currency_list.h"
#include "meter/fare.h"
#include "meter/history.h"
#include "meter/km_list.h"
#include "meter/manager_location.h"
#include "meter/price_rule.h"
#include "platform/binder.h"
#include "platform/driver_table.h"
#include "platform/log.h"
#include "platform/culture.h"

#include <cmath>
#include <iterator>
#include <string_view>

namespace {
// The trip in progress, kept in the store while it runs or is paused, so that a kill (a flat battery,
// the system ending the app) loses at most kKeepEvery seconds of it. The history's keys are not used
// for it: a trip enters the history only when it is stopped.
constexpr const char* kTripId = "trip_id";
constexpr const char* kTripState = "trip_state";  // 1 running, 2 paused
constexpr const char* kTripTime = "trip_time";
constexpr const char* kTripKm = "trip_km";
constexpr const char* kTripPrice = "trip_price_km";
constexpr const char* kTripTiers = "trip_tiers";  // the slots of the tiers reached, "3,5"
constexpr const char* kTripTierInForce = "trip_tier_in_force";
constexpr const char* kTripLonStart = "trip_lon_start";
constexpr const char* kTripLatStart = "trip_lat_start";
constexpr const char* kTripKeys[] = {kTripId,    kTripState,       kTripTime,      kTripKm,       kTripPrice,
                                     kTripTiers, kTripTierInForce, kTripLonStart, kTripLatStart};
// One small transaction this often while a trip runs (not every frame), and at every change of state.
constexpr float kKeepEvery = 2.0f;

// Forgets the kept trip `id`, and only it: a later trip's is left alone.
Prefs::Result forget_trip(Prefs& p, std::int32_t id) {
    if (p.get_int(kTripId, -1) != id) return Prefs::Result::success();
    Prefs::Result r = Prefs::Result::success();
    for (const char* k : kTripKeys)
        if (r) r = p.delete_key(k);
    return r;
}

constexpr float kCountedSecond = 1.4f;  // real seconds per counted second, strictly more than
constexpr float kBillPeriod = 8.0f;

// Index into the glyph pictures for one character, -1 when the display has no glyph for it. Every
// culture's decimal sign is the point: "." and ",", and the Arabic decimal separator of Arabic-script
// cultures; the minus sign is the middle segment.
int glyph_index(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c == U':') return 10;
    if (c == U'h') return 11;
    if (c == U'.' || c == U',' || c == U'\u066B') return 12;
    if (c == U'-' || c == U'\u2212') return 13;
    return -1;
}

// The characters of a UTF-8 text, one per code point; a malformed sequence is one U+FFFD per byte.
template <class F>
void for_each_char(std::string_view s, F f) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            ok = (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3Fu);
        }
        f(ok ? c : U'\uFFFD');
        i += ok ? len : 1;
    }
}

}  // namespace

App::App(Services& services, SceneObject& self)
    : Component(&services.loop), sound_click(services.sounds.make("click")), services_(services), self_(self) {}

void App::bind(Binder& b) {
    b.own_keys(services_.prefs.owners(), "App", {{kDefaultPriceKey}});
    for (const char* k : kTripKeys) b.own_keys(services_.prefs.owners(), "App", {{k}});
    const Config& c = services_.config;
    bramik = b.component<Bramik>("Bramik", "App");
    lang = b.component<Bramik_lang>("Bramik", "App");
    share = b.component<Bramik_share>("Bramik", "App");
    rate = b.component<Bramik_rate>("Bramik", "App");
    app_list = b.component<Bramik_app_list>("Bramik", "App");
    history = b.component<History>("App", "App");
    km_list_ = b.component<Km_list>("App", "App");
    tracker_ = b.component<Manager_location>("App", "App");
    currency_ = b.component<Currency_list>("App", "App");
    panel_main = b.get<Panel>("panel_main");
    // The settings screen is made when first shown: what it shows comes from the meter's state then.
    panel_setting = b.lazy(*this, "panel_setting", [this](Binder& screen) {
        inp_setting_price_km = screen.get<InputField>("inp_setting_price_km");
        inp_setting_price_km.on_done(*this, [this] { on_done_update_price_km(); });
        inp_setting_price_km.select_on_focus();
        inp_setting_price_km.set_text(setting_text_);
        screen.get<Button>("btn_closer_setting").on_click(*this, [this] { btn_closer_setting(); });
        screen.get<Button>("btn_show_rate_app").on_click(*this, [this] { btn_show_rate_app(); });
        bind_game_settings(screen);
    });
    sp_digit_number.clear();
    for (int i = 0; i < 14; ++i) sp_digit_number.push_back(asset_picture("glyph_" + std::to_string(i)));
    sp_taxi_play = asset_picture("sp_taxi_play");
    sp_taxi_pause = asset_picture("sp_taxi_pause");
    obj_digit_n = b.tmpl("obj_digit_n");
    const auto areas = b.all<Container>("area_digit", static_cast<int>(digit_control.size()));
    for (size_t i = 0; i < digit_control.size() && i < areas.size(); ++i) {
        digit_control[i].area_digit = areas[i];
        digit_control[i].color_change =
            c.color("meter.digit_color_change." + std::to_string(i), digit_control[i].color_change);
        // The glyphs each reading can reach are made now, not in a frame of the trip: the time's
        // "00:00:00", any price's general form ("-3.402823E+38"), a fare below a billion, a distance
        // below ten million km. A longer one makes the rest as it is drawn.
        static constexpr std::size_t kGlyphs[] = {8, 13, 12, 10};
        digit_control[i].prepare(obj_digit_n, kGlyphs[std::min(i, std::size(kGlyphs) - 1)]);
    }
    btn_obj_stop = b.get<Button>("btn_obj_stop");
    btn_obj_new_guest = b.get<Button>("btn_obj_new_guest");
    btn_obj_print = b.get<Button>("btn_obj_print");
    btn_obj_play = b.get<Button>("btn_obj_play");
    img_btn_play = b.get<ImageElement>("img_btn_play");
    txt_btn_play = b.get<Text>("txt_btn_play");
    p_lot_test = c.floats("meter.p_lot_test");
    p_lat_test = c.floats("meter.p_lat_test");
    if (p_lot_test.size() != p_lat_test.size())
        log_line("Configuration: meter.p_lot_test has " + std::to_string(p_lot_test.size()) + " values and meter.p_lat_test " +
                 std::to_string(p_lat_test.size()) + "; the test positions use the first " +
                 std::to_string(std::min(p_lot_test.size(), p_lat_test.size())) + " of each");

    btn_obj_play.on_click(*this, [this] { btn_play(); });
    btn_obj_stop.on_click(*this, [this] { btn_stop(); });
    btn_obj_new_guest.on_click(*this, [this] { btn_new_guest(); });
    btn_obj_print.on_click(*this, [this] { btn_print_invoice_printing(); });
    b.get<Button>("btn_show_setting").on_click(*this, [this] { btn_show_setting(); });
    b.get<Button>("btn_show_sel_lang").on_click(*this, [this] { btn_show_sel_lang(); });
    b.get<Button>("btn_app_share").on_click(*this, [this] { btn_app_share(); });
    // Two: in the header while the screen is wide, under the trip's controls while it is upright.
    for (const Button& other : b.all<Button>("btn_app_other", 2)) other.on_click(*this, [this] { btn_app_other(); });
    b.get<Button>("btn_show_list_currency").on_click(*this, [this] { btn_show_list_currency(); });

    b.get<Button>("btn_show_history").on_click(*this, [this] { btn_show_history(); });
    // The history's own buttons, bound when the history screen is made.
    b.lazy(*this, "panel_history", [this](Binder& screen) {
        screen.get<Button>("btn_close_history").on_click(*this, [this] { btn_close_history(); });
        screen.get<Button>("btn_del_log_Invoice").on_click(*this, [this] { btn_del_log_Invoice(); });
    });
    bind_game(b);
}

Km_list* App::km_list() const { return km_list_; }
Manager_location* App::tracker() const { return tracker_; }
Currency_list* App::currency() const { return currency_; }

std::string App::tr(std::string_view key, std::string_view english) const {
    return tr_text(services_.prefs, key, english);
}

void App::play_click() {
    if (sound_click) sound_click->play();
}

void App::begin() {
    // The play button's label is set from code, so it follows a new language pack here.
    lang->act_after_texts_change.add(*this, [this] { show_play_label(); });
    bramik->Load_Bramik(Action(*this, [this] { on_check_exit_app(); }));
    begin_game();
    panel_main.set_active(true);
    panel_setting.set_active(false);
    show_digit("h", 2);
    price_per_km = stored_default_price(services_.prefs);
    if (stored_default_price_refused(services_.prefs)) {
        // Stored by an older version or by hand: neither charged nor drawn, and the driver is told.
        const std::string stored = services_.culture.general(services_.prefs.get_float(kDefaultPriceKey));
        log_line("Meter: the stored price " + stored + " is not usable; using " + services_.culture.general(price_per_km));
        refuse_price(put_value(put_value(tr("price_per_km_stored_refused",
                                                    "The stored price {0} is not used; the meter charges {1} until "
                                                    "another is set."),
                                                 "{0}", stored),
                                    "{1}", services_.culture.general(price_per_km)));
    }
    show_digit(services_.culture.general(price_per_km), 1);
    btn_obj_stop.set_active(false);
    btn_obj_new_guest.set_active(false);
    btn_obj_print.set_active(false);
    check_statu_play();
    services_.device.keep_screen_awake(true);
    if (history) history->load();
    if (Km_list* k = km_list()) k->load();
    if (Currency_list* c = currency()) c->on_load();
    restore_trip();
    if (bramik->is_develop()) {
        if (Manager_location* t = tracker()) t->set_enabled(false);
        list_distance_test.clear();
        // The coordinate arrays are read crosswise, and the last pair is never used.
        const size_t n = std::min(p_lat_test.size(), p_lot_test.size());
        for (size_t i = 0; i + 1 < n; ++i) list_distance_test.push_back({p_lat_test[i], p_lot_test[i]});
    }
}

App::~App() {
    // Quitting during a trip (the exit prompt, the system closing the app) keeps it as it is now: the
    // next start shows it again, paused.
    // The components beside it may be gone already: the tiers are those the last keep read.
    if (status_play != 0) keep_trip(false);
}

void App::keep_trip(bool read_tiers) {
    since_kept_ = 0;
    Prefs& p = services_.prefs;
    if (const Km_list* k = read_tiers ? km_list() : nullptr) {
        kept_tiers_ = k->reached_slots();
        kept_tier_in_force_ = k->slot_in_force();
    }
    Prefs::Transaction tx(p);
    Prefs::Result r = p.set_int(kTripId, trip_id_);
    if (r) r = p.set_int(kTripState, status_play);
    if (r) r = p.set_float(kTripTime, time_second);
    if (r) r = p.set_float(kTripKm, km);
    if (r) r = p.set_float(kTripPrice, price_per_km);
    if (r) r = p.set_string(kTripTiers, kept_tiers_);
    if (r) r = p.set_int(kTripTierInForce, kept_tier_in_force_);
    if (r) r = p.set_float(kTripLonStart, p_location_lon_start);
    if (r) r = p.set_float(kTripLatStart, p_location_lat_start);
    if (r) r = tx.commit();
    // Told once, not every few seconds; the next keep tries again.
    if (!r && kept_) log_line("Meter: the trip in progress could not be kept: " + r.error());
    kept_ = r.ok();
}

void App::restore_trip() {
    Prefs& p = services_.prefs;
    if (!p.has_key(kTripState)) return;
    const std::int32_t state = p.get_int(kTripState, 0);
    const float t = p.get_float(kTripTime, -1.0f), d = p.get_float(kTripKm, -1.0f);
    const std::int32_t id = p.get_int(kTripId, 0);
    if ((state != 1 && state != 2) || !std::isfinite(t) || t < 0 || !std::isfinite(d) || d < 0) {
        log_line("Meter: the kept trip in progress is not usable; it is dropped");
        Prefs::Transaction tx(p);
        Prefs::Result r = Prefs::Result::success();
        for (const char* k : kTripKeys)
            if (r) r = p.delete_key(k);
        if (r) r = tx.commit();
        return;
    }
    trip_id_ = id;
    next_trip_id_ = id + 1;
    time_second = std::floor(t);
    km = d;
    // The price it ran at, by the price rule; else the default price in force.
    if (const float kept = p.get_float(kTripPrice, 0.0f); usable_price(kept)) price_per_km = kept;
    p_location_lon_start = p.get_float(kTripLonStart, 0.0f);
    p_location_lat_start = p.get_float(kTripLatStart, 0.0f);
    if (Km_list* k = km_list()) {
        k->restore_reached(p.get_string(kTripTiers), p.get_int(kTripTierInForce, -1));
        kept_tiers_ = k->reached_slots();
        kept_tier_in_force_ = k->slot_in_force();
    }
    // The tracker adds the legs still to come to the distance driven so far.
    if (Manager_location* tr = tracker()) tr->overallDistance = km * 1000.0f;
    status_play = 2;  // shown paused: the driver resumes it or stops it
    show_digit(hms_text(time_second), 0);
    show_digit(services_.culture.general(price_per_km), 1);
    show_digit(services_.culture.f2(km), 3);
    cal_bill();
    btn_obj_stop.set_active(true);
    check_statu_play();
    log_line("Meter: the trip in progress was kept; it is shown again, paused");
}

void App::update(float dt) {
    if (status_play != 1) return;
    since_kept_ += dt;
    if (since_kept_ >= kKeepEvery) keep_trip();
    speed_time_second += dt;
    if (speed_time_second > kCountedSecond) {
        speed_time_second = 0;  // the remainder is dropped: a counted second takes at least 1.4 s
        time_second += 1;
        show_digit(hms_text(time_second), 0);
        if (bramik->is_develop()) {
            km += 0.2f;
            if (Km_list* k = km_list()) price_per_km = k->get_price_by_km(km);
            show_digit(services_.culture.general(price_per_km), 1);
            show_digit(services_.culture.f2(km), 3);
        }
    }
    speed_time_pending_bill += dt;
    if (speed_time_pending_bill > kBillPeriod) {
        cal_bill();
        speed_time_pending_bill = 0;
    }
}

double App::next_frame_in() const {
    if (status_play != 1) return kNoFrame;
    // Each falls due in the first frame after its period has passed; a frame that lands exactly on it
    // asks again for the next one.
    return std::min<double>({kCountedSecond - speed_time_second, kBillPeriod - speed_time_pending_bill,
                             kKeepEvery - since_kept_});
}

void App::cal_bill() {
    bill_price = meter_fare(km, price_per_km);
    show_digit(services_.culture.f2(bill_price), 2);
}

void App::show_digit_price_bill(float f_km) {
    km = f_km / 1000.0f;
    const float before = price_per_km;
    if (Km_list* k = km_list()) {
        price_per_km = k->get_price_by_km(km);
        if (k->slot_in_force() != kept_tier_in_force_) {  // a tier came into force: kept with the trip
            kept_tiers_ = k->reached_slots();
            kept_tier_in_force_ = k->slot_in_force();
        }
    }
    // The price area shows the price charged: a tier coming into force redraws it.
    if (price_per_km != before) show_digit(services_.culture.general(price_per_km), 1);
    show_digit(services_.culture.f2(km), 3);
}

void App::check_statu_play() {
    switch (status_play) {
        case 0:
            img_btn_play.set_picture(sp_taxi_play);
            digit_control[0].reset_color();
            break;
        case 1:
            img_btn_play.set_picture(sp_taxi_pause);
            digit_control[0].change_color();
            break;
        case 2:
            img_btn_play.set_picture(sp_taxi_play);
            digit_control[0].change_color();
            break;
        default: break;
    }
    show_play_label();
}

void App::show_play_label() {
    switch (status_play) {
        case 0: txt_btn_play.set_text(tr("begin", "Begin")); break;
        case 1: txt_btn_play.set_text(tr("pause", "Pause")); break;
        case 2: txt_btn_play.set_text(tr("keep_running", "Keep Running")); break;
        default: break;
    }
}

distance_data App::get_distance_test() {
    if (list_distance_test.empty()) return {};  // no test data: the position stays at (0, 0)
    const int i = services_.device.random_range(0, static_cast<int>(list_distance_test.size()));
    return list_distance_test[static_cast<size_t>(i)];
}

distance_data App::current_position() {
    if (bramik->is_develop()) return get_distance_test();
    if (Manager_location* t = tracker()) return {t->lonA, t->latA};
    return {};
}

void App::btn_play() {
    if (status_play == 1) {
        status_play = 2;
    } else if (status_play == 2) {
        status_play = 1;
    } else if (status_play == 0) {
        show_digit("0.0", 2);
        status_play = 1;
        if (Manager_location* t = tracker()) t->begin_trip();
        const distance_data start = current_position();
        p_location_lon_start = start.lon;
        p_location_lat_start = start.lat;
        trip_id_ = next_trip_id_++;
    }
    play_click();
    btn_obj_stop.set_active(true);
    check_statu_play();
    keep_trip();
}

void App::btn_stop() {
    status_play = 0;
    play_click();
    btn_obj_stop.set_active(false);
    check_statu_play();
    // One fare per trip: computed once more from the final distance and the price in force, so the
    // figure drawn, the invoice, the stored fare and the history's total of this trip are one number.
    cal_bill();
    const distance_data end = current_position();  // in development mode a draw of its own
    Km_list* k = km_list();
    const float promotional = k ? k->get_price_by_km(km) : price_per_km;
    const std::string symbol = currency() ? currency()->sel_symbol_currency : std::string("$");
    if (history) {
        // The trip goes into the history and out of the store's trip in progress in one transaction:
        // a kill at any moment leaves it stored once, or still in progress, never both.
        const Prefs::Result stored =
            history->add(time_second, km, price_per_km, promotional, bill_price, services_.culture.now_date_time(),
                         p_location_lon_start, p_location_lat_start, end.lon, end.lat, symbol,
                         [id = trip_id_](Prefs& p) { return forget_trip(p, id); });
        if (!stored)
            bramik->show_msg(tr("trip_not_saved_title", "Trip not saved"),
                             with_reason(tr("trip_not_saved",
                                            "The trip could not be saved on this device: {0}. The meter keeps it "
                                            "and saves it as soon as the storage takes writes again."),
                                         stored),
                             Msg_Icon::Error);
    }
    btn_obj_print.set_active(true);
    btn_obj_new_guest.set_active(true);
    btn_obj_play.set_active(false);
}

void App::btn_new_guest() {
    btn_obj_play.set_active(true);
    btn_obj_print.set_active(false);
    btn_obj_new_guest.set_active(false);
    show_digit("h", 2);
    show_digit("00:00:00", 0);
    km = 0;
    time_second = 0;
    bill_price = 0;
    if (Manager_location* t = tracker()) t->reset_location();
    if (Km_list* k = km_list()) k->reset_list_km();
}

void App::btn_show_setting() {
    panel_setting.make();
    // A field left focused when the screen last closed would take what is typed after the old text.
    inp_setting_price_km.blur();
    setting_text_ = services_.culture.general(price_per_km);
    inp_setting_price_km.set_text(setting_text_);
    panel_setting.set_active(true);
    panel_main.set_active(false);
    play_click();
}

void App::btn_show_list_currency() {
    play_click();
    if (Currency_list* c = currency()) c->show_list_Currency();
}

void App::btn_closer_setting() {
    // A price typed and left is taken as Return takes it, or refused where the driver sees it.
    if (panel_setting.active() && inp_setting_price_km.text() != setting_text_) take_default_price(inp_setting_price_km.text());
    inp_setting_price_km.blur();  // the keyboard goes with the screen
    panel_setting.set_active(false);
    panel_main.set_active(true);
    play_click();
}

void App::btn_show_sel_lang() { lang->show_list_lang(); }

void App::btn_app_share() {
    if (share) share->show_share();
}

void App::btn_show_rate_app() {
    if (rate) rate->show_rate();
}

void App::btn_app_other() {
    if (app_list) app_list->show_list_bramik_app();
}

void App::on_done_update_price_km() {
    // Return, or the field losing focus after Return, with nothing typed since: nothing to take again.
    if (inp_setting_price_km.text() == setting_text_) return;
    take_default_price(inp_setting_price_km.text());
    play_click();
}

bool App::take_default_price(const std::string& typed) {
    const std::optional<float> price = price_from_text(services_.culture, typed);
    if (!price) {
        refuse_price();
        set_price_per_km(price_per_km);  // the field and the area show the price in force again
        return false;
    }
    store_kept_trips();
    // Only a price that is stored is put in force: the price charged is the one the next start reads.
    // (+ 0 makes a typed "-0" the price 0, never stored with a sign; the rule refuses it anyway.)
    const Prefs::Result stored = services_.prefs.set_float(kDefaultPriceKey, *price + 0.0f);
    if (!stored) {
        bramik->show_msg(tr("price_not_saved_title", "Price not saved"),
                         with_reason(tr("price_not_saved",
                                        "The price could not be saved on this device: {0}. The price in "
                                        "force stays as it was."),
                                     stored),
                         Msg_Icon::Error);
        set_price_per_km(price_per_km);
        return false;
    }
    set_price_per_km(*price);
    return true;
}

void App::refuse_price(const std::string& more) {
    std::string text = price_refused_text(services_.prefs, services_.culture);
    if (!more.empty()) text += "\n" + more;
    bramik->show_msg(tr("price_per_km", "Price per kilometer"), text, Msg_Icon::Error);
}

void App::store_kept_trips() {
    if (!history || history->pending_count() == 0) return;
    const std::size_t n = history->pending_count();
    if (const Prefs::Result r = history->flush_pending(); r)
        log_line("History: stored " + std::to_string(n) + " kept trips");
}

std::string App::with_reason(std::string text, const Prefs::Result& failed) {
    return put_value(std::move(text), "{0}", failed.error());
}

void App::set_price_per_km(float price) {
    price_per_km = price;
    setting_text_ = services_.culture.general(price);
    inp_setting_price_km.set_text(setting_text_);
    show_digit(setting_text_, 1);
}

void App::on_check_exit_app() {
    // A box or message shown over a screen is what the driver sees: the key closes it first (the
    // framework does), not the screen under it, which would leave the box standing over the meter.
    if (bramik && bramik->Canvas_bramik.active()) return;
    bool closed = false;
    if (panel_setting.active()) {
        btn_closer_setting();
        closed = true;
    } else if (history && history->panel_history.active()) {
        btn_close_history();
        closed = true;
    } else if (Km_list* k = km_list(); k && k->panel_km.active()) {
        k->btn_close_list_km();
        closed = true;
    }
    if (closed) bramik->set_no_check_exit_app();
}

void App::btn_show_history() {
    if (history) history->show_history();
    play_click();
}

void App::btn_close_history() {
    if (history) history->close();
    panel_main.set_active(true);
    play_click();
}

void App::btn_print_invoice_printing() {
    const Culture& c = services_.culture;
    std::string text;
    text += tr("invoice_summary", "Invoice Summary") + "\n-------------------\n";
    text += tr("invoice_date", "Invoice Date") + ":" + c.today_mdy() + "\n";
    text += tr("kilometro", "Kilometro") + ":" + c.f2(km) + "\n";
    text += tr("running_time", "Running time") + ":" + hms_text(time_second) + "\n";
    Km_list* k = km_list();
    if (k && k->leng_km > 0)
        text += tr("km_promotional_price", "Promotional price of the road") + ":" + c.f2(k->get_price_by_km(km)) + "\n";
    const std::string symbol = currency() ? currency()->sel_symbol_currency : std::string("$");
    text += tr("total_amount", "Total amount") + ":" + c.f2(bill_price) + " " + symbol + "\n";
    if (bramik) bramik->open_link(invoice_sms_link(text));
}

void App::btn_del_log_Invoice() {
    play_click();
    bramik->show_ask(tr("clear_invoice_history", "Clear invoice history"),
                     tr("clear_invoice_history_ask", "Delete every trip in the invoice history? This cannot be undone."),
                     tr("del", "Delete"), Action(*this, [this] { delete_history_confirmed(); }), tr("cancel", "Cancel"));
}

void App::delete_history_confirmed() {
    const Prefs::Result cleared = history ? history->delete_all_history() : Prefs::Result::success();
    play_click();
    if (cleared) {
        bramik->show_msg(tr("clear_invoice_history", "Clear invoice history"),
                         tr("delete_invoice_history_success", "Delete invoice history successfully!"), Msg_Icon::Success);
    } else {
        bramik->show_msg(tr("clear_invoice_history", "Clear invoice history"),
                         with_reason(tr("delete_history_failed", "The invoice history could not be deleted: {0}."),
                                     cleared),
                         Msg_Icon::Error);
    }
}

void App::show_digit(std::string_view s_show, const Digit_Control& area) {
    // The drawing replaces every glyph the area showed; each glyph added is new, in the template's look.
    auto drawing = area.draw(obj_digit_n);
    for_each_char(s_show, [&](char32_t ch) {
        const int i = glyph_index(ch);
        const bool known = i >= 0 && static_cast<size_t>(i) < sp_digit_number.size();
        ImageElement glyph = drawing.add(known ? sp_digit_number[static_cast<size_t>(i)] : nullptr);
        if (ch == U'h') glyph.set_size(140, 10);
    });
}

std::string App::read_digit(int area) const {
    static constexpr char kChars[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', 'h', '.', '-'};
    std::string out;
    for (const Element& g : digit_control[static_cast<size_t>(area)].area_digit.children()) {
        const PictureRef pic = ImageElement(g).picture();
        char ch = '?';
        for (size_t i = 0; pic && i < sp_digit_number.size() && i < std::size(kChars); ++i)
            if (sp_digit_number[i] == pic) ch = kChars[i];
        out += ch;
    }
    return out;
}

void App::add_driver_rows(DriverTable& table) {
    table.add(*this, {"display", "", "print the four readings as one line: display: time T | price/km P | fare F | km D",
                      [this](DriverLine& line) {
                          if (!line.end()) return false;
                          line.out() << "display: time " << read_digit(0) << " | price/km " << read_digit(1) << " | fare "
                                     << read_digit(2) << " | km " << read_digit(3) << std::endl;
                          return true;
                      }});
    table.add_member(*this, "display", [this] {
        auto out = nlohmann::ordered_json::array();
        for (int i = 0; i < 4; ++i) out.push_back(read_digit(i));
        return out;
    });
}
