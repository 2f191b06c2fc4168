#pragma once
// The location service as the tracker sees it: whether the user enabled location, a permission request,
// start with accuracy and update distance, status and the last fix.
#include <string>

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
    virtual LocationFix last_fix() const = 0;
};

// Fixes and status set by a script or a test.
class ScriptedLocation : public Location {
public:
    bool enabled_by_user() const override { return enabled; }
    void request_permission(const std::string& name) override { requested = name; }
    void start(float accuracy_m, float update_distance_m) override {
        started = true;
        accuracy = accuracy_m;
        update_distance = update_distance_m;
    }
    LocationStatus status() const override { return state; }
    LocationFix last_fix() const override { return fix; }

    bool enabled = true;
    bool started = false;
    float accuracy = 0, update_distance = 0;
    std::string requested;
    LocationStatus state = LocationStatus::Running;
    LocationFix fix;
};
