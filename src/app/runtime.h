#pragma once
// The running app: platform services, the loaded scene and the components bound to it. The GUI and the
// headless driver both drive one of these; they differ only in where frames, keys and the stand-ins
// come from.
#include <QQuickView>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/backends.h"
#include "app/components.h"
#include "app/options.h"
#include "platform/config.h"
#include "platform/device.h"
#include "platform/driver_table.h"
#include "platform/folder_lock.h"
#include "platform/frame_loop.h"
#include "platform/keys_input_qt.h"
#include "platform/http.h"
#include "platform/location.h"
#include "platform/prefs.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/culture.h"

class App;
class Bramik;
class Manager_location;

class Runtime {
public:
    // Builds and starts the app with the given components (the whole app by default; tests start the
    // host alone or the host and one component). Throws std::runtime_error with a message for the user
    // when the data folder, the configuration or the scene cannot be loaded, or when the scene does not
    // have every element the components bind, as they bind it.
    Runtime(const Options& options, bool headless, std::span<const ComponentEntry> components = app_components());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // One frame of dt seconds, then the scene's pending work (deferred deletions, layout).
    void step(float dt);
    // Frames of 1/60 s until no request or download is pending, or until `limit` of real time has gone
    // (a headless frame takes microseconds, a loopback round trip milliseconds) or the app quit. True
    // when it came to rest.
    bool settle(std::chrono::milliseconds limit);
    bool quit_requested() const;

    // For a process that ends right after this runtime: its destruction closes everything that holds
    // data or a lock (the components, the store, the log, the folder) but leaves the scene, which holds
    // none, to go with the process's memory.
    void leave_scene_at_exit() { leave_scene_ = true; }

    QQuickView& view() { return *view_; }
    FrameLoop& loop() { return loop_; }
    Prefs& prefs() { return *prefs_; }
    const Culture& culture() const { return culture_; }
    Config& config() { return config_; }
    ScriptedDevice* scripted_device() { return backends_.scripted_device; }
    Gamepads& gamepads() { return *backends_.gamepads; }
    ScriptedGamepads* scripted_gamepads() { return backends_.scripted_gamepads; }
    RecordedMusicPlayers* recorded_music() { return backends_.recorded_music; }
    Location& location() { return *backends_.location; }
    // The stand-in, when no position source was given to the headless driver.
    ScriptedLocation* scripted_location() { return backends_.scripted_location; }
    // The camera's stand-in, when the headless driver was not given the real camera.
    ScriptedCamera* scripted_camera() { return backends_.scripted_camera; }
    Camera& camera() { return *backends_.camera; }
    // What the sound stand-in recorded; throws where the real sound plays.
    std::vector<std::string>& sounds_played();
    // What the stand-ins and the components let the headless driver do and show.
    DriverTable& driver_table() { return table_; }

    // The components on the scene objects "App" and "Bramik"; these throw when that run has none.
    App& app();
    Bramik& bramik();
    Manager_location& tracker();
    SceneObject* object(std::string_view name);

    // The state as one JSON object (see the README's driver section): the members of the driver's
    // table, in the order added. Links, log lines and sounds are those since the previous dump.
    nlohmann::ordered_json dump();

    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    SceneObject& object_for(std::string_view name);
    void add_scene_members();
    void import_controls_after_first_frame();

    bool headless_;
    bool leave_scene_ = false;
    std::filesystem::path data_dir_;
    std::unique_ptr<FolderLock> lock_;  // held while anything below may touch the data folder
    Config config_;
    Culture culture_;
    FrameLoop loop_;
    std::unique_ptr<Prefs> prefs_;
    DriverTable table_;  // its rows point into the backends and the components, which go first
    Backends backends_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<QQuickView> view_;
    std::unique_ptr<WindowKeys> window_keys_;  // the window's keys and buttons into the loop's keys
    std::unique_ptr<Screen> screen_;  // the window's: goes before it
    std::vector<std::string> log_lines_;
    int log_listener_ = 0;

    // Scene objects in the order made; their components go before the scene they point into.
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

std::filesystem::path default_data_dir();
