#pragma once
// The location tracker: follows the location service while a trip runs, adds the haversine leg between
// successive held positions to the trip's total in metres and reports the total to the meter. Where the
// held position goes with each fix the distance filter decides (standing, glitches, noise). It also
// holds the position the meter records as a trip's start and end, opens it in the web map and shows the
// position's state in the meter's header.
#include <cstdint>
#include <memory>
#include <string>

#include "meter/distance_filter.h"
#include "platform/binder.h"
#include "platform/frame_loop.h"
#include "platform/scene_object.h"
#include "platform/services.h"

class App;
class Bramik_lang;

// What the header's indicator says: still looking for the first fix, fixes coming, none for a while,
// or the service cannot deliver (it failed, or location is off for the app).
enum class PositionState { Searching, Fix, NoFix, Failed };

class Manager_location : public Component {
public:
    Manager_location(Services& services, SceneObject& self);

    float latA = 0;  // the position held (the last fix taken), degrees
    float lonA = 0;
    float overallDistance = 0;  // metres
    float lastDistance = 0;
    bool firstTime = true;  // until the first leg since start-up has been handled
    bool enabled = true;    // development mode switches it off: it takes no samples at all

    void bind(Binder& b) override;
    // Start-up, after the meter's: the start-up routine, unless the meter switched the tracker off.
    void begin() override;
    void update(float dt) override;  // sampling
    // The dump's "location": the service's status and what the tracker holds.
    void add_driver_rows(DriverTable& table) override;
    double next_frame_in() const override;  // a fix not yet taken in a running trip

    void re_start();
    void CalculateDistances(float firstLon, float firstLat, float secondLon, float secondLat);
    static float Radians(float x);
    void reset_location() {
        overallDistance = 0;
        lastDistance = 0;
    }
    void show_map_locations();
    void set_enabled(bool on) { enabled = on; }
    // A new trip begins where the car is now: the held position takes the current fix without a leg, so
    // a guest is never charged the empty drive since the last trip ended.
    void begin_trip();

    // Whether the position held came from a fix. Legs are only measured from one that did.
    bool holds_fix() const { return held_from_fix_; }
    PositionState position_state() const { return state_; }
    static const char* state_name(PositionState s);

    // Seconds without a fix from the receiver after which the indicator says so.
    static constexpr double kFixLost = 10.0;

private:
    Routine start_up(unsigned run);
    Routine report();
    void take_fix();
    void follow(const LocationFix& f);
    void add_leg(float metres);
    TrackFix track_fix(const LocationFix& f) const;
    void watch_state();
    void show_state();

    Services& services_;
    SceneObject& self_;
    App* meter() const;  // the meter beside it, while there is one
    Bound<App> app_;
    std::string map_url_;  // the web map's address (meter.map_url)
    bool held_from_fix_ = false;
    unsigned run_ = 0;  // a newer start-up run ends the older one at its next wait

    DistanceFilter filter_;
    std::uint64_t seen_ = 0;  // the serial of the last fix handed to the filter
    double refusal_logged_ = -1e9;

    Text txt_location_state;
    Bound<Bramik_lang> lang_;  // the host's language manager: the label follows its packs
    PositionState state_ = PositionState::Searching;
    bool state_shown_ = false;
    bool timed_out_ = false;
    std::uint64_t heard_ = 0;
    double heard_at_ = 0;  // app time the receiver's count last grew
};
