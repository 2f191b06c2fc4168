#pragma once
// Where each platform service comes from, chosen in this one place. The window gets the real backends;
// the headless driver gets a stand-in wherever this machine cannot give the real thing or the script
// must set it. Each stand-in is made in a file of its own (stand_in_*.cpp) and adds its rows (commands,
// dump members) to the driver's table there; a new stand-in is its file and a line in backends.cpp.
// The real sound, music, camera, position, orientation and secret-store backends come from the device
// module (device_module.h), each made from it on its first use; the window opens the module on a thread
// once it is made (choose_screen): the stand-ins alone never open it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/camera.h"
#include "platform/credentials.h"
#include "platform/device.h"
#include "platform/driver_table.h"
#include "platform/frame_loop.h"
#include "platform/gamepad.h"
#include "platform/http.h"
#include "platform/location.h"
#include "platform/music.h"
#include "platform/screen.h"
#include "platform/sound.h"

class QQuickView;

struct Backends {
    std::unique_ptr<Device> device;
    std::unique_ptr<Sounds> sounds;
    std::unique_ptr<Location> location;
    std::unique_ptr<Http> http;
    std::unique_ptr<Credentials> credentials;
    std::unique_ptr<Gamepads> gamepads;
    std::unique_ptr<MusicPlayers> music;
    std::unique_ptr<Camera> camera;
    // The stand-ins in use, for tests; null where a real backend runs.
    ScriptedDevice* scripted_device = nullptr;
    ScriptedLocation* scripted_location = nullptr;
    ScriptedCamera* scripted_camera = nullptr;
    std::vector<std::string>* sounds_played = nullptr;
    ScriptedGamepads* scripted_gamepads = nullptr;
    RecordedMusicPlayers* recorded_music = nullptr;
};

// Throws std::runtime_error with a message for the user when a position source that was named cannot
// be used. `game_kind`: the app is of kind Game, the only kind that reads gamepads.
Backends choose_backends(const Options& options, bool headless, bool game_kind, FrameLoop& loop,
                         const std::filesystem::path& data_dir, DriverTable& table);
// The screen of the window `view` (made before the scene is loaded into it): its size and the device's
// orientation from a sensor; headless, the orientation is the script's (`turn`) and `screen` resizes it.
std::unique_ptr<Screen> choose_screen(bool headless, QQuickView& view, DriverTable& table);

// The stand-ins, each with its rows. The table's rows point into the stand-in: it must outlive them.
// A device that records links and quits, reachability set by `online` (and --offline); links are a dump member.
std::unique_ptr<ScriptedDevice> make_scripted_device(const Options& options, DriverTable& table);
// A recorder of the sounds played; they are a dump member. `journal` is where it records.
std::unique_ptr<Sounds> make_recorded_sounds(std::vector<std::string>*& journal, DriverTable& table);
// A position source set by `fix` and `location`. Without it (--location names a real source) the two
// commands say why they cannot be used.
std::unique_ptr<ScriptedLocation> make_scripted_location(DriverTable& table);
void add_location_rows(DriverTable& table, ScriptedLocation* scripted);
// A pad connected, disconnected and pressed by `pad`; the connected pads' names are a dump member.
std::unique_ptr<ScriptedGamepads> make_scripted_gamepads(Keys& keys, DriverTable& table);
// Music players that write what they play into the sounds journal; their state is the dump member `music`.
std::unique_ptr<RecordedMusicPlayers> make_recorded_music(std::vector<std::string>* journal, DriverTable& table);
// Camera devices and a feed of known pixels set by `camera_devices` and `camera_feed`. Without it (the
// real camera) the two commands say why they cannot be used.
std::unique_ptr<ScriptedCamera> make_scripted_camera(DriverTable& table);
void add_camera_rows(DriverTable& table, ScriptedCamera* scripted);
// The window's size with a scripted orientation: `screen W H` resizes the window, `turn NAME` turns the
// device; both show in the dump's `screen`.
std::unique_ptr<Screen> make_scripted_screen(QQuickView& view, DriverTable& table);
