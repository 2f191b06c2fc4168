#pragma once
// The location tracker's state that the meter reads and resets: the position held and the trip's
// totals. Following the location service arrives with the tracker itself.
#include "platform/frame_loop.h"
#include "platform/scene_object.h"
#include "platform/services.h"

class Manager_location : public Component {
public:
    Manager_location(Services& services, SceneObject& /*self*/) : Component(&services.loop) {}

    float latA = 0;  // the position held (the last fix taken), degrees
    float lonA = 0;
    float overallDistance = 0;  // metres
    float lastDistance = 0;
    bool firstTime = true;
    bool enabled = true;  // development mode switches it off: it takes no samples at all

    void reset_location() {
        overallDistance = 0;
        lastDistance = 0;
    }
    void set_enabled(bool on) { enabled = on; }
};
