#include "meter/manager_location.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "framework/core/bramik.h"
#include "framework/services/bramik_lang.h"
#include "meter/app.h"
#include "meter/map_links.h"
#include "platform/driver_table.h"
#include "platform/log.h"
#include "platform/culture.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kEarthRadiusKm = 6371.0f;
constexpr int kStartWaits = 20;             // waits of one second for the service to leave initializing
constexpr float kPermissionRetry = 5.0f;     // seconds
constexpr double kFirstLegDelay = 2.0;      // seconds
constexpr float kFirstLegLimit = 6000000.0f;  // metres
constexpr float kAccuracy = 1.0f;           // metres
constexpr float kUpdateDistance = 1.0f;     // metres
constexpr const char* kPermission = "android.permission.ACCESS_FINE_LOCATION";
constexpr double kRefusalLogEvery = 60.0;   // seconds: one log line for a run of refused fixes

struct StateLook {
    const char* key;
    const char* english;
    Color color;
};
// Index by PositionState.
const StateLook kStateLook[] = {
    {"location_searching", "GPS: searching", Color{0.64f, 0.65f, 0.68f, 1}},
    {"location_fix", "GPS: fix", Color{0.30f, 0.83f, 0.48f, 1}},
    {"location_no_fix", "GPS: no fix", Color{1.0f, 0.77f, 0.0f, 1}},
    {"location_failed", "GPS: failed", Color{1.0f, 0.35f, 0.31f, 1}},
};
}  // namespace

Manager_location::Manager_location(Services& services, SceneObject& self)
    : Component(&services.loop), services_(services), self_(self) {}

void Manager_location::bind(Binder& b) {
    map_url_ = services_.config.text("meter.map_url");
    b.get<Button>("show_map_locations").on_click(*this, [this] { show_map_locations(); });
    app_ = b.component<App>("App", "Manager_location");
    txt_location_state = b.get<Text>("txt_location_state");
    lang_ = b.component<Bramik_lang>("Bramik", "Manager_location");
}

App* Manager_location::meter() const { return app_.get(); }

void Manager_location::begin() {
    if (!enabled) {
        // Development mode runs on test data: the receiver's state says nothing about the distance.
        txt_location_state.set_active(false);
        return;
    }
    // The label is set from code, so it follows a new language pack here.
    if (lang_) lang_->act_after_texts_change.add(*this, [this] { show_state(); });
    watch_state();
    re_start();
}

void Manager_location::re_start() { start(start_up(++run_)); }

Routine Manager_location::start_up(unsigned run) {
    Location& loc = services_.location;
    if (!loc.enabled_by_user()) {
        loc.request_permission(kPermission);
        // The host calls back; the call dies with the tracker.
        if (App* a = meter(); a && a->bramik)
            a->bramik->delay_function(kPermissionRetry, Action(*this, [this] { re_start(); }));
        co_return;
    }
    loc.start(kAccuracy, kUpdateDistance);
    int max_wait = kStartWaits;
    while (loc.status() == LocationStatus::Initializing && max_wait > 0) {
        co_await seconds(1);
        if (run != run_) co_return;
        --max_wait;
    }
    if (max_wait < 1) {
        log_line("Timed out");
        timed_out_ = true;
        co_return;
    }
    if (loc.status() == LocationStatus::Failed) {
        log_line("Unable to determine device location");
        co_return;
    }
    take_fix();
}

void Manager_location::take_fix() {
    // With no fix yet the held position stays as it is; the first fix to come is taken without a leg.
    const Location& loc = services_.location;
    if (!loc.has_fix()) return;
    const LocationFix f = loc.last_fix();
    lonA = f.longitude;
    latA = f.latitude;
    held_from_fix_ = true;
    seen_ = f.serial;
    filter_.reset(track_fix(f));
}

TrackFix Manager_location::track_fix(const LocationFix& f) const {
    TrackFix t;
    t.latitude = f.latitude;
    t.longitude = f.longitude;
    t.arrival_s = services_.loop.time();
    t.time_s = f.time_s;
    t.speed = f.speed;
    t.course = f.course;
    t.accuracy = f.accuracy;
    return t;
}

void Manager_location::begin_trip() {
    if (enabled) take_fix();
}

void Manager_location::update(float /*dt*/) {
    if (!enabled) return;
    watch_state();
    const App* a = meter();
    if (!a || a->get_status_play() != 1) return;
    const Location& loc = services_.location;
    if (!loc.has_fix()) return;
    const LocationFix f = loc.last_fix();
    if (!held_from_fix_) return take_fix();
    if (f.serial == seen_) return;
    seen_ = f.serial;
    follow(f);
}

// A new fix while the trip runs: the filter says where the held position goes; a move is a leg.
void Manager_location::follow(const LocationFix& f) {
    const DistanceFilter::Step s = filter_.add(track_fix(f));
    if (s.refused && services_.loop.time() - refusal_logged_ >= kRefusalLogEvery) {
        refusal_logged_ = services_.loop.time();
        log_line("Location: a fix farther than any taxi drives in the time is refused (a receiver glitch)");
    }
    const float lat = static_cast<float>(s.latitude), lon = static_cast<float>(s.longitude);
    switch (s.kind) {
        case DistanceFilter::Kind::Hold: return;
        case DistanceFilter::Kind::Jump:
            // The fixes agreed for a while that the car is elsewhere: held there, with no leg charged.
            if (s.refused) log_line("Location: the position held moves to where the receiver now agrees, without a leg");
            lonA = lon;
            latA = lat;
            return;
        case DistanceFilter::Kind::Move:
            // A measured step is charged as driven: between 32-bit coordinates (0.8 m apart in longitude
            // at 107 degrees) a short step would be off by as much as its own length again.
            if (s.metres >= 0) add_leg(static_cast<float>(s.metres));
            else if (lon != lonA || lat != latA) CalculateDistances(lonA, latA, lon, lat);
            lonA = static_cast<float>(s.held_longitude);
            latA = static_cast<float>(s.held_latitude);
            return;
    }
}

const char* Manager_location::state_name(PositionState s) {
    switch (s) {
        case PositionState::Searching: return "searching";
        case PositionState::Fix: return "fix";
        case PositionState::NoFix: return "no fix";
        case PositionState::Failed: return "failed";
    }
    return "";
}

// Reads the service every frame, also between trips (reading takes no fix), and redraws on a change.
void Manager_location::watch_state() {
    const Location& loc = services_.location;
    const double now = services_.loop.time();
    if (const std::uint64_t h = loc.heard(); h != heard_) {
        heard_ = h;
        heard_at_ = now;
    }
    PositionState s = PositionState::Searching;
    if (!loc.enabled_by_user() || loc.status() == LocationStatus::Failed) s = PositionState::Failed;
    else if (heard_ > 0 && now - heard_at_ < kFixLost) s = PositionState::Fix;
    else if (heard_ > 0 || timed_out_) s = PositionState::NoFix;
    if (s == state_ && state_shown_) return;
    state_ = s;
    show_state();
}

void Manager_location::show_state() {
    state_shown_ = true;
    const StateLook& look = kStateLook[static_cast<int>(state_)];
    txt_location_state.set_text(tr_text(services_.prefs, look.key, look.english));
    txt_location_state.set_color(look.color);
}

double Manager_location::next_frame_in() const {
    // The service's fixes come as events: sampling has work only once one differs from the held
    // position, which is what update() looks at.
    if (!enabled) return kNoFrame;
    const App* a = meter();
    if (!a || a->get_status_play() != 1) return kNoFrame;
    const Location& loc = services_.location;
    if (!loc.has_fix()) return kNoFrame;
    if (!held_from_fix_) return 0;
    const LocationFix f = loc.last_fix();
    return f.longitude == lonA && f.latitude == latA ? kNoFrame : 0;
}

float Manager_location::Radians(float x) { return x * kPi / 180.0f; }

void Manager_location::CalculateDistances(float firstLon, float firstLat, float secondLon, float secondLat) {
    const float dLat = (secondLat - firstLat) * kPi / 180.0f;
    const float dLon = (secondLon - firstLon) * kPi / 180.0f;
    const float sLat = std::sin(dLat * 0.5f);
    const float sLon = std::sin(dLon * 0.5f);
    const float a = sLat * sLat + std::cos(firstLat * kPi / 180.0f) * std::cos(secondLat * kPi / 180.0f) * sLon * sLon;
    const float c = std::atan2(std::sqrt(a), std::sqrt(1.0f - a)) * 2.0f;
    const float leg = c * kEarthRadiusKm * 1000.0f;
    add_leg(leg);
}

void Manager_location::add_leg(float metres) {
    lastDistance = metres;
    overallDistance += metres;
    start(report());
}

Routine Manager_location::report() {
    if (firstTime) {
        firstTime = false;
        co_await seconds(kFirstLegDelay);
        if (overallDistance > kFirstLegLimit) {
            overallDistance = 0;
            lastDistance = 0;
        }
    }
    if (App* a = meter()) a->show_digit_price_bill(overallDistance);
}

void Manager_location::show_map_locations() {
    if (auto* b = SceneObject::find_component<Bramik>("Bramik"))
        b->open_link(map_link_position(map_url_, latA, lonA, services_.culture));
}

void Manager_location::add_driver_rows(DriverTable& table) {
    // In the float values the tracker keeps: what the meter's distance is made of.
    table.add_member(*this, "location", [this] {
        static constexpr const char* kStatus[] = {"stopped", "initializing", "running", "failed"};
        nlohmann::ordered_json out;
        out["status"] = kStatus[static_cast<int>(services_.location.status())];
        out["state"] = state_name(state_);  // what the header's indicator says
        out["held"] = {latA, lonA};
        out["overallDistance"] = overallDistance;
        return out;
    });
}
