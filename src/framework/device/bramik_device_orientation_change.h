#pragma once
// The orientation watcher: switches a screen between its portrait and its landscape set of scene objects.
// It chooses the set by the screen's shape at start-up, then polls the screen's size and the device's
// orientation every CheckDelay seconds, raising an event and switching the set when either changes.
//
// A watcher sits on a scene object of its own, named as the holder in the scene that lists its two sets
// (a QtObject with `list<Item>` properties emp_portrait and emp_Landscape, and optionally
// is_load_on_start). Each watcher keeps its own size, orientation and alive flag, so destroying one
// leaves the others polling and two watchers each see every change.
#include <string>
#include <vector>

#include "framework/core/bramik_event.h"
#include "platform/binder.h"
#include "platform/frame_loop.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/ui/element.h"

class Bramik_DeviceOrientationChange : public Component {
public:
    Bramik_DeviceOrientationChange(Services& services, SceneObject& self);
    ~Bramik_DeviceOrientationChange() override;

    void bind(Binder& b) override;
    void begin() override;
    void add_driver_rows(DriverTable& table) override;

    On_event_change OnResolutionChange;   // the screen's width or height changed
    On_event_change OnOrientationChange;  // the device was turned
    static inline float CheckDelay = 1;   // seconds between two polls, for every watcher
    ScreenSize resolution;                // the size seen last
    DeviceOrientation orientation = DeviceOrientation::unknown;  // the orientation seen last
    std::vector<Element> emp_portrait;
    std::vector<Element> emp_Landscape;
    bool is_load_on_start = true;

    void act_portrait();
    void act_Landscape();
    void check_show_emp_by_resolution();
    bool get_status_portrait() const { return is_portrait; }

private:
    Routine CheckForChange();
    void note_layout(bool portrait);

    const Screen& screen_;
    SceneObject& self_;
    bool isAlive = true;
    bool is_portrait = true;
    bool running_ = false;  // past the start-up layout
};
