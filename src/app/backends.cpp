#include "app/backends.h"

#include <stdexcept>

#include <QQuickView>

#include "app/device_module.h"

namespace {
// A store kept by the caller across runs (a test's restart), used as the run's own.
class SharedCredentials : public Credentials {
public:
    explicit SharedCredentials(std::shared_ptr<Credentials> store) : store_(std::move(store)) {}
    std::optional<std::string> get(const std::string& key) const override { return store_->get(key); }
    void set(const std::string& key, const std::string& value) override { store_->set(key, value); }
    void erase(const std::string& key) override { store_->erase(key); }
    bool lasting() const override { return store_->lasting(); }

private:
    std::shared_ptr<Credentials> store_;
};
}  // namespace

Backends choose_backends(const Options& options, bool headless, bool game_kind, FrameLoop& loop,
                         const std::filesystem::path& data_dir, DriverTable& table) {
    Backends b;
    // Set when a headless run is given a real backend that is made on first use.
    bool asked_for_module = false;
    b.http = make_qt_http();  // real in both: tests and scripts talk to a server on loopback
    if (headless) {
        auto device = make_scripted_device(options, table);
        b.scripted_device = device.get();
        b.device = std::move(device);
        b.sounds = make_recorded_sounds(b.sounds_played, table);
    } else {
        b.device = std::make_unique<QtDevice>(data_dir);
        b.sounds = real_sounds();
    }
    if (headless && options.location.empty()) {
        auto location = make_scripted_location(table);
        b.scripted_location = location.get();
        b.location = std::move(location);
    } else {
        if (headless) add_location_rows(table, nullptr);
        std::string error;
        std::function<double()> clock;
        if (headless) clock = [&loop] { return loop.time(); };  // a recorded drive plays by stepped time
        b.location = real_location(options.location.empty() ? "system" : options.location, clock, error);
        if (!b.location) throw std::runtime_error(error);
        asked_for_module = headless;
    }
    if (headless && options.camera != "system") {
        auto camera = make_scripted_camera(table);
        b.scripted_camera = camera.get();
        b.camera = std::move(camera);
    } else {
        if (headless) add_camera_rows(table, nullptr);
        b.camera = real_camera();
        asked_for_module = headless;
    }
    // The window keeps passwords in the platform's secret store; the driver in memory, unless told. The
    // entries belong to this data folder, like the login that they go with.
    if (headless && !options.keychain) {
        b.credentials = std::make_unique<MemoryCredentials>();
    } else {
        const std::string service = "com.bramik.taximeter " + std::filesystem::weakly_canonical(data_dir).string();
        b.credentials = real_credentials(service, [&loop] { return loop.frame() > 0; });
        asked_for_module = headless;
    }
    if (options.credentials) b.credentials = std::make_unique<SharedCredentials>(options.credentials);
    if (headless && !options.sdl_gamepads) {
        auto pads = make_scripted_gamepads(loop.keys(), table);
        b.scripted_gamepads = pads.get();
        b.gamepads = std::move(pads);
    } else if (!game_kind && !options.sdl_gamepads) {
        b.gamepads = std::make_unique<NoGamepads>();
    } else {
        auto pads = std::make_unique<SdlGamepads>(loop.keys());
        pads->poll_in_background();
        b.gamepads = std::move(pads);
    }
    if (headless) {
        auto music = make_recorded_music(b.sounds_played, table);
        b.recorded_music = music.get();
        b.music = std::move(music);
    } else {
        b.music = real_music_players();
    }
    // A script may never use that backend: the module is opened now, so that a missing or broken one is
    // said at start, as for a named position source. The window's start does not wait for it (see below).
    if (asked_for_module) (void)device_backends();
    return b;
}

std::unique_ptr<Screen> choose_screen(bool headless, QQuickView& view, DriverTable& table) {
    if (headless) return make_scripted_screen(view, table);
    // The window is made (making it loads libraries of its own, which would wait for the module's): the
    // device module opens on its thread while the scene loads.
    start_opening_device_module();
    return real_screen(view);
}
