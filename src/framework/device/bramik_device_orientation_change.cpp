#include "framework/device/bramik_device_orientation_change.h"

#include <nlohmann/json.hpp>

#include "platform/driver_table.h"
#include "platform/log.h"

Bramik_DeviceOrientationChange::Bramik_DeviceOrientationChange(Services& services, SceneObject& self)
    : Component(&services.loop), screen_(services.screen), self_(self) {}

// Its routine dies with it; the flag says so to a poll that might still be on its way.
Bramik_DeviceOrientationChange::~Bramik_DeviceOrientationChange() { isAlive = false; }

void Bramik_DeviceOrientationChange::bind(Binder& b) {
    emp_portrait = b.items_of(self_.name(), "emp_portrait");
    emp_Landscape = b.items_of(self_.name(), "emp_Landscape");
    is_load_on_start = b.flag_of(self_.name(), "is_load_on_start", true);
}

void Bramik_DeviceOrientationChange::begin() {
    if (is_load_on_start) check_show_emp_by_resolution();
    running_ = true;
    start(CheckForChange());
}

void Bramik_DeviceOrientationChange::act_portrait() {
    for (const Element& e : emp_portrait) e.set_active(true);
    for (const Element& e : emp_Landscape) e.set_active(false);
    note_layout(true);
}

void Bramik_DeviceOrientationChange::act_Landscape() {
    for (const Element& e : emp_portrait) e.set_active(false);
    for (const Element& e : emp_Landscape) e.set_active(true);
    note_layout(false);
}

// A switch while running is worth a log line (why the screen changed under a person's eyes); the start-up
// layout and a set applied again are not.
void Bramik_DeviceOrientationChange::note_layout(bool portrait) {
    if (running_ && portrait != is_portrait) {
        const ScreenSize s = screen_.size();
        log_line("Orientation: " + self_.name() + " shows the " + (portrait ? "portrait" : "landscape") + " layout (" +
                 std::to_string(static_cast<int>(s.width)) + " x " + std::to_string(static_cast<int>(s.height)) + ", device " +
                 orientation_name(screen_.orientation()) + ")");
    }
    is_portrait = portrait;
}

void Bramik_DeviceOrientationChange::check_show_emp_by_resolution() {
    const ScreenSize s = screen_.size();
    if (s.height < s.width) act_Landscape();
    else act_portrait();  // a square screen counts as portrait
}

Routine Bramik_DeviceOrientationChange::CheckForChange() {
    resolution = screen_.size();
    orientation = screen_.orientation();
    while (isAlive) {
        const ScreenSize now = screen_.size();
        if (now != resolution) {
            resolution = now;
            OnResolutionChange.invoke();
            check_show_emp_by_resolution();
        }
        // Lying flat, or a sensor that cannot tell, says nothing about how the screen is read.
        const DeviceOrientation o = screen_.orientation();
        if (o != DeviceOrientation::unknown && o != DeviceOrientation::face_up && o != DeviceOrientation::face_down &&
            o != orientation) {
            orientation = o;
            OnOrientationChange.invoke();
            if (o == DeviceOrientation::portrait) act_portrait();
            else if (o == DeviceOrientation::landscape_left || o == DeviceOrientation::landscape_right) act_Landscape();
            // Upside down keeps the set: the screen's shape is that of portrait, and the size step above
            // has already followed it if it changed.
        }
        co_await seconds(CheckDelay);
    }
}

void Bramik_DeviceOrientationChange::add_driver_rows(DriverTable& table) {
    // Named after the watcher's holder, so each watcher in a scene shows its own.
    table.add_member(*this, self_.name(), [this] {
        return nlohmann::ordered_json{{"layout", is_portrait ? "portrait" : "landscape"},
                                      {"size", {static_cast<int>(resolution.width), static_cast<int>(resolution.height)}},
                                      {"device", orientation_name(orientation)}};
    });
}
