#pragma once
// The real backends that need Qt Multimedia, Qt Positioning, Qt Sensors or QtKeychain (the sounds, music
// and downloaded audio, the camera, the position sources, the orientation sensor, the secret store) are
// built twice from the same objects: as the module libtaximeter-devices.so, which the app opens beside
// its program when it first needs one of them (app/device_module.cpp), so that a run using none (the
// headless driver's stand-ins) loads none of those libraries; and as a static library linked directly
// into the tests and tools that exercise them.
//
// The module holds no copy of the app's code or state (the log, the scene's handles, the picture type):
// what it needs from the app is handed to it when it is opened, as the table below, and what it gives
// back is one table of factories whose objects are used only through the platform's interfaces. It
// exports nothing but its entry, and is linked with no undefined symbol left for the app to supply.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/credentials.h"
#include "platform/location.h"
#include "platform/music.h"
#include "platform/screen.h"
#include "platform/sound.h"

class QImage;
class QQuickItem;
class QWindow;

// What the backends use of the app.
struct DeviceHost {
    void (*log)(std::string_view line);  // a line of the app's log
    // The scene item behind the camera's preview element (null when there is none): Qt's video item
    // is placed in it.
    QQuickItem* (*item_of)(const RawImage& preview);
    // A frame as the app's image (a photo taken from the feed).
    Image (*image_of)(const QImage& frame);
    // Shows each frame it is given as the preview's picture, where Qt's video item cannot be had.
    std::function<void(const QImage&)> (*picture_shower)(const RawImage& preview);
};

// The app's functions, the table it opens the module with.
const DeviceHost& app_device_host();
// The backends' own way to the app: the table the module was opened with, or, linked directly, the
// app's own.
const DeviceHost& device_host();
inline void device_log(std::string_view line) { device_host().log(line); }

// What the module makes: the real backends, as the make_qt_* functions of their headers make them.
struct DeviceBackends {
    std::unique_ptr<Sounds> (*sounds)();
    std::unique_ptr<MusicPlayers> (*music_players)();
    std::unique_ptr<Camera> (*camera)();
    std::unique_ptr<Location> (*location)(const std::string& source, std::function<double()> stepped_clock,
                                          std::string& error);
    std::unique_ptr<Screen> (*screen)(QWindow& window);
    std::unique_ptr<Credentials> (*credentials)(const std::string& service, std::function<bool()> started,
                                                double read_wait_s);
};

// The factories themselves (in the module, and in a program that links the backends).
const DeviceBackends& real_device_backends();
// The backends linked into this program: null in the app, which opens them from the module.
const DeviceBackends* linked_device_backends();

// The module's one exported function: its backends, or null when the app that opens it was built with
// other tables (`version`, and the two tables' sizes, differ).
inline constexpr const char* kDeviceModuleFile = "libtaximeter-devices.so";
inline constexpr const char* kDeviceModuleEntry = "taximeter_devices_open";
inline constexpr int kDeviceModuleVersion = 1;
using DeviceModuleEntry = const DeviceBackends* (*)(int version, std::size_t host_size, std::size_t backends_size,
                                                    const DeviceHost* host);
