#pragma once
// The running app: platform services, the loaded scene and the components bound to it. The GUI and the
// headless driver both drive one of these; they differ only in where frames, keys and the stand-ins
// come from.
#include <QQuickView>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/config.h"
#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/http.h"
#include "platform/location.h"
#include "platform/prefs.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/text.h"

class App;
class Bramik;
class Bramik_lang;
class Currency_list;
class History;
class Km_list;
class Manager_location;
struct Bramik_lang_show;

class Runtime {
public:
    // Builds and starts the app. Throws std::runtime_error with a message for the user when the data
    // folder, the configuration or the scene cannot be loaded.
    Runtime(const Options& options, bool headless);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // One frame of dt seconds, then the scene's pending work (deferred deletions, layout).
    void step(float dt);
    bool quit_requested() const;

    QQuickView& view() { return *view_; }
    FrameLoop& loop() { return loop_; }
    Prefs& prefs() { return *prefs_; }
    const Culture& culture() const { return culture_; }
    Config& config() { return config_; }
    ScriptedDevice* scripted_device() { return scripted_device_; }
    Location& location() { return *location_; }
    // The stand-in, when no position source was given to the headless driver.
    ScriptedLocation* scripted_location() { return scripted_location_; }
    Manager_location& tracker() { return *tracker_; }
    std::vector<std::string>& sounds_played() { return sounds_; }

    App& app() { return *app_; }
    Bramik& bramik() { return *bramik_; }

    // The state as one JSON object (see the README's driver section); links, log lines and sounds are
    // those since the previous dump.
    nlohmann::ordered_json dump();

    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    void bind();

    bool headless_;
    std::filesystem::path data_dir_;
    Config config_;
    Culture culture_;
    FrameLoop loop_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Device> device_;
    ScriptedDevice* scripted_device_ = nullptr;
    std::unique_ptr<Location> location_;
    ScriptedLocation* scripted_location_ = nullptr;
    std::unique_ptr<Http> http_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<QQuickView> view_;
    std::vector<std::string> sounds_;
    std::unique_ptr<Sound> click_;
    std::vector<std::string> log_lines_;
    int log_listener_ = 0;
    std::unique_ptr<Bramik_lang_show> lang_show_;

    std::unique_ptr<SceneObject> bramik_object_, app_object_;
    Bramik* bramik_ = nullptr;
    Bramik_lang* lang_ = nullptr;
    App* app_ = nullptr;
    Manager_location* tracker_ = nullptr;
};

std::filesystem::path default_data_dir();
