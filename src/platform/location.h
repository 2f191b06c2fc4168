#pragma once
// The location service as the tracker sees it: whether the user enabled location, a permission request,
// start with accuracy and update distance, status and the last fix with what the receiver said of it.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

enum class LocationStatus { Stopped, Initializing, Running, Failed };

// One position fix. Beside the position it carries what a receiver reports with it; each of those is NaN
// when the source did not give it (a scripted fix gives none).
struct LocationFix {
    static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

    float latitude = 0;
    float longitude = 0;
    double time_s = kUnknown;    // the receiver's time of the fix, seconds since 1970 (UTC)
    double speed = kUnknown;     // speed over ground, m/s (from the receiver's Doppler measurement)
    double course = kUnknown;    // direction of travel, degrees clockwise from true north
    double accuracy = kUnknown;  // horizontal accuracy, metres (radius of about 95 % confidence)
    // Counts the fixes the service has handed on: a fix with a higher number is a new one, even where
    // it lies exactly where the last one did.
    std::uint64_t serial = 0;

    static bool known(double v) { return std::isfinite(v); }
};

class Location {
public:
    virtual ~Location() = default;
    virtual bool enabled_by_user() const = 0;
    virtual void request_permission(const std::string& name) = 0;
    virtual void start(float accuracy_m, float update_distance_m) = 0;
    virtual LocationStatus status() const = 0;
    // False until the service has had a fix; last_fix() then reads (0, 0), which is no position at all.
    virtual bool has_fix() const = 0;
    virtual LocationFix last_fix() const = 0;
    // Counts every fix the receiver sent, also those the update distance held back (a car standing
    // still): while it grows the receiver has a fix, whether or not the position moves.
    virtual std::uint64_t heard() const = 0;
};

// Fixes and status set by a script or a test.
class ScriptedLocation : public Location {
public:
    bool enabled_by_user() const override { return enabled; }
    void request_permission(const std::string& name) override {
        requested = name;
        ++requests;
    }
    void start(float accuracy_m, float update_distance_m) override {
        started = true;
        ++starts;
        accuracy = accuracy_m;
        update_distance = update_distance_m;
    }
    LocationStatus status() const override { return state; }
    bool has_fix() const override { return fixed; }
    LocationFix last_fix() const override { return fix; }
    std::uint64_t heard() const override { return fix.serial; }
    // A bare position, as a script gives it: no time, speed or accuracy.
    void set_fix(float lat, float lon) {
        LocationFix f;
        f.latitude = lat;
        f.longitude = lon;
        set_fix(f);
    }
    void set_fix(LocationFix f) {
        f.serial = fix.serial + 1;
        fix = f;
        fixed = true;
    }

    bool enabled = true;
    bool started = false;
    int starts = 0, requests = 0;
    float accuracy = 0, update_distance = 0;
    std::string requested;
    LocationStatus state = LocationStatus::Running;
    LocationFix fix;
    bool fixed = false;
};

// A fix of a recorded drive as Qt's NMEA reader reads it, with its time in seconds after the first fix
// (never going back: a log whose clock steps back keeps its file order) and what the receiver said of it
// (NaN where the log does not say).
struct RecordedFix {
    double offset_s;
    double latitude, longitude;
    double time_s = LocationFix::kUnknown;
    double speed = LocationFix::kUnknown;
    double course = LocationFix::kUnknown;
    double accuracy = LocationFix::kUnknown;
};
// Nothing, with `error` set, when the file cannot be read.
std::vector<RecordedFix> read_recorded_fixes(const std::string& file, std::string& error);

// The real service on Qt Positioning, chosen by `source`:
//   "system"             the platform's default source (GeoClue on Linux)
//   "gpsd", "gpsd://HOST:PORT"   a running gpsd (127.0.0.1:2947 by default), its NMEA over TCP
//   "nmea:FILE"          a recorded drive
// `stepped_clock`, when given, is the app's stepped time in seconds: a recorded drive then plays by it,
// so a script sees the same fixes every run; without it a drive plays at the pace of its timestamps.
// Nothing, with `error` set, when `source` is not understood.
std::unique_ptr<Location> make_qt_location(const std::string& source, std::function<double()> stepped_clock,
                                           std::string& error);
