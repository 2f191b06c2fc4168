#pragma once
// The real device backends, from the module beside the program (platform/devices.h), and what stands
// in for them where it cannot be opened: what an absent device gives (no sound, no music, no camera, no
// position source, no orientation sensor, no secret store), each saying so as the real backend says it
// when the device is missing.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/devices.h"

class QWindow;

// The module's backends: opened on a thread of its own from the first call of either, waited for by the
// first call of device_backends(), and kept for the run; null when it cannot be opened, which the log
// says once (when first waited for), with the reason. A program that links the backends (a test) uses
// those, and opens nothing.
void start_opening_device_module();
const DeviceBackends* device_backends();
// Where the program looks for the module: beside itself (a build), then where an installation puts it
// (relative to the installed program).
std::filesystem::path device_module_beside(const std::filesystem::path& program_dir);
std::filesystem::path device_module_installed(const std::filesystem::path& program_dir);

// Each backend below is made from the module on its first use (the system's position source too; a named
// one at once, so that one the module does not understand stops the start).
std::unique_ptr<Sounds> real_sounds();
std::unique_ptr<MusicPlayers> real_music_players();
std::unique_ptr<Camera> real_camera();
// Nothing, with `error` set, when the module does not understand `source` (see make_qt_location).
std::unique_ptr<Location> real_location(const std::string& source, std::function<double()> stepped_clock,
                                        std::string& error);
std::unique_ptr<Screen> real_screen(QWindow& window);
std::unique_ptr<Credentials> real_credentials(const std::string& service, std::function<bool()> started);
