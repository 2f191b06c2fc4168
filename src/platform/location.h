#pragma once
// The location service as the tracker sees it: whether the user enabled location, a permission request,
// start with accuracy and update distance, status and the last fix.
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class LocationStatus { Stopped, Initializing, Running, Failed };

struct LocationFix {
    float latitude = 0;
    float longitude = 0;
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
    void set_fix(float lat, float lon) {
        fix = {lat, lon};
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
// (never going back: a log whose clock steps back keeps its file order).
struct RecordedFix {
    double offset_s;
    double latitude, longitude;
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
