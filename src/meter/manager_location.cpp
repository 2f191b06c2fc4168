#include "meter/manager_location.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/map_links.h"
#include "platform/driver_table.h"
#include "platform/log.h"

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
}  // namespace

Manager_location::Manager_location(Services& services, SceneObject& self)
    : Component(&services.loop), services_(services), self_(self) {}

void Manager_location::bind(Binder& b) {
    map_url_ = services_.config.text("meter.map_url");
    b.get<Button>("show_map_locations").on_click(*this, [this] { show_map_locations(); });
}

App* Manager_location::meter() const {
    if (app_alive_.expired()) {
        app_ = self_.get<App>();
        app_alive_ = app_ ? app_->token() : std::weak_ptr<const void>();
    }
    return app_;
}

void Manager_location::begin() {
    if (enabled) re_start();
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
}

void Manager_location::begin_trip() {
    if (enabled) take_fix();
}

void Manager_location::update(float /*dt*/) {
    if (!enabled) return;
    const App* a = meter();
    if (!a || a->get_status_play() != 1) return;
    const Location& loc = services_.location;
    if (!loc.has_fix()) return;
    const LocationFix f = loc.last_fix();
    if (!held_from_fix_) return take_fix();
    if (f.longitude == lonA && f.latitude == latA) return;
    CalculateDistances(lonA, latA, f.longitude, f.latitude);
    lonA = f.longitude;
    latA = f.latitude;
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
    lastDistance = leg;
    overallDistance += leg;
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
    if (App* a = SceneObject::find_component<App>("App")) a->show_digit_price_bill(overallDistance);
}

void Manager_location::show_map_locations() {
    if (auto* b = SceneObject::find_component<Bramik>("Bramik"))
        b->open_link(map_link_position(map_url_, latA, lonA, services_.culture));
}

void Manager_location::add_driver_rows(DriverTable& table) {
    // In the float values the tracker keeps: what the meter's distance is made of.
    table.add_part(*this, "location", [this] {
        static constexpr const char* kStatus[] = {"stopped", "initializing", "running", "failed"};
        nlohmann::ordered_json out;
        out["status"] = kStatus[static_cast<int>(services_.location.status())];
        out["held"] = {latA, lonA};
        out["overallDistance"] = overallDistance;
        return out;
    });
}
