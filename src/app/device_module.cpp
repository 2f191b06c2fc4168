#include "app/device_module.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <future>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "platform/log.h"
#include "platform/made_once.h"
#include "platform/screen_qt.h"

#ifndef TAXI_DEVICES_INSTALLED_DIR
#define TAXI_DEVICES_INSTALLED_DIR "../lib/taximeter"
#endif

std::filesystem::path device_module_beside(const std::filesystem::path& program_dir) {
    return program_dir / kDeviceModuleFile;
}

std::filesystem::path device_module_installed(const std::filesystem::path& program_dir) {
    return (program_dir / TAXI_DEVICES_INSTALLED_DIR / kDeviceModuleFile).lexically_normal();
}

namespace {
constexpr const char* kWithout =
    "; sound, music, the camera, the position sources, the orientation sensor and the secret store are not "
    "available in this run";

// The program's own folder, whatever the working folder or the way it was started (a link to it finds
// the module beside the file linked to).
std::filesystem::path program_dir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// The module's backends, or null and the log's line that says why.
struct Opened {
    const DeviceBackends* backends = nullptr;
    std::string said;
};

// Touches nothing of the app but the host table it hands over: it runs on a thread of its own.
Opened open_module() {
    const std::filesystem::path dir = program_dir();
    if (dir.empty()) {
        return {nullptr, std::string("Devices: the program's own folder cannot be found, so neither can ") +
                             kDeviceModuleFile + kWithout};
    }
    std::filesystem::path path = device_module_beside(dir);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        const std::filesystem::path installed = device_module_installed(dir);
        if (!std::filesystem::exists(installed, ec)) {
            return {nullptr, "Devices: the device module is missing (neither " + path.string() + " nor " +
                                 installed.string() + " exists)" + kWithout};
        }
        path = installed;
    }
    // Its symbols stay its own: nothing of it can stand in for the app's.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string why;
    const DeviceBackends* backends = nullptr;
    if (!lib) {
        const char* e = dlerror();
        why = e ? e : "it does not load";
        if (const std::string named = path.string() + ": "; why.rfind(named, 0) == 0) why.erase(0, named.size());
    } else if (auto entry = reinterpret_cast<DeviceModuleEntry>(dlsym(lib, kDeviceModuleEntry)); !entry) {
        why = std::string("it has no ") + kDeviceModuleEntry;
    } else {
        backends = entry(kDeviceModuleVersion, sizeof(DeviceHost), sizeof(DeviceBackends), &app_device_host());
        if (!backends) why = "it was built with another version of the app";
    }
    // Never closed: the backends' code is in it, and the libraries it brought keep state of their own.
    if (!backends) return {nullptr, "Devices: cannot open the device module " + path.string() + ": " + why + kWithout};
    return {backends, {}};
}

// Opening the module (loading Qt Multimedia, Positioning, Sensors, the keychain and the audio libraries
// they bring) took 10 ms of the window's start, and nothing needs it before the scene has loaded: it is
// opened on a thread while the scene loads, and what needs it first waits for it there.
std::shared_future<Opened>& opening() {
    static std::shared_future<Opened> f;
    return f;
}
std::once_flag opening_started;

// Loads the Qt plugins of those kinds found in `plugins` (the folder of Qt's plugins), so that Qt's own
// loading of them on first use finds them loaded; Qt picks and uses them on its own, as before.
void load_plugins_ahead(const QString& plugins, std::initializer_list<const char*> kinds) {
    for (const char* kind : kinds) {
        const QDir dir(plugins + QLatin1Char('/') + QLatin1String(kind));
        for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files))
            dlopen(QFile::encodeName(dir.filePath(file)).constData(), RTLD_LAZY | RTLD_LOCAL);  // kept, as Qt keeps them
    }
}

// The start screen asks for reachability (it says when the Internet cannot be reached), whose network
// information plugins bring GLib's GIO and its libraries (7 ms), and the orientation sensor: Qt loads
// every plugin of those two kinds. On the same thread, after the module. (Of the position plugins Qt
// loads only the one it picks: loading them all would cost more memory than the millisecond it saves.)
Opened open_module_and_plugins(const QString& plugins) {
    Opened opened = open_module();
    load_plugins_ahead(plugins, {"networkinformation"});
    if (opened.backends) load_plugins_ahead(plugins, {"sensors"});
    return opened;
}

constexpr const char* kNoModule = "the device module could not be opened";

class NoMusicPlayer : public MusicPlayer {
public:
    void set_audio(AudioBytes mp3, std::string label) override {
        audio_ = std::move(mp3);
        label_ = std::move(label);
        said_ = false;
    }
    void play() override {
        if (!audio_ || said_) return;
        said_ = true;
        log_line("Music: " + label_ + " cannot be played: " + kNoModule);
    }
    void stop() override {}
    void set_repeat(bool) override {}
    bool playing() const override { return false; }
    const std::string& label() const override { return label_; }
    std::size_t bytes() const override { return audio_ ? audio_->size() : 0; }

private:
    AudioBytes audio_;
    std::string label_;
    bool said_ = false;
};

class NoMusicPlayers : public MusicPlayers {
public:
    std::shared_ptr<MusicPlayer> make(const std::string&) override { return std::make_shared<NoMusicPlayer>(); }
};

// A camera with no device, as the real one is on a machine without one.
class NoCameraFeed : public CameraFeed {
public:
    NoCameraFeed() { log_line("Camera: " + error()); }
    void start() override {}
    void stop() override {}
    int width() const override { return 0; }
    int height() const override { return 0; }
    std::optional<Image> read() const override { return std::nullopt; }
    void show_on(const RawImage&) override {}
    std::string error() const override { return "No camera found on this device"; }
};

class NoCamera : public Camera {
public:
    std::vector<CameraDevice> devices() const override { return {}; }
    std::unique_ptr<CameraFeed> open(const std::string&) override { return std::make_unique<NoCameraFeed>(); }
};

// No position source, as on a system without one: every start fails.
class NoLocation : public Location {
public:
    bool enabled_by_user() const override { return true; }
    void request_permission(const std::string&) override {}
    void start(float, float) override {
        status_ = LocationStatus::Failed;
        log_line("Location: no position source on this system");
    }
    LocationStatus status() const override { return status_; }
    bool has_fix() const override { return false; }
    LocationFix last_fix() const override { return {}; }
    std::uint64_t heard() const override { return 0; }

private:
    LocationStatus status_ = LocationStatus::Stopped;
};

// Values for this run only, as where the platform has no secret store; said once, when first used.
class NoStoreCredentials : public Credentials {
public:
    std::optional<std::string> get(const std::string& key) const override {
        say();
        return memory_.get(key);
    }
    void set(const std::string& key, const std::string& value) override {
        say();
        memory_.set(key, value);
    }
    void erase(const std::string& key) override {
        say();
        memory_.erase(key);
    }
    bool lasting() const override { return false; }

private:
    void say() const {
        if (said_) return;
        said_ = true;
        log_line(std::string("Credentials: no secret store can be used (") + kNoModule +
                 "); passwords are kept for this run only and will not be there after a restart");
    }
    MemoryCredentials memory_;
    mutable bool said_ = false;
};
}  // namespace

void start_opening_device_module() {
    if (linked_device_backends()) return;
    std::call_once(opening_started, [] {
        // Asked here: Qt's reading of its configuration is not for other threads.
        const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
        opening() = std::async(std::launch::async, open_module_and_plugins, plugins).share();
    });
}

const DeviceBackends* device_backends() {
    static const DeviceBackends* const backends = [] {
        if (const DeviceBackends* linked = linked_device_backends()) return linked;
        start_opening_device_module();
        const Opened& opened = opening().get();
        if (!opened.said.empty()) log_line(opened.said);
        return opened.backends;
    }();
    return backends;
}

namespace {
constexpr const char* kSystemSource = "system";

std::unique_ptr<Sounds> made_sounds() {
    if (const DeviceBackends* m = device_backends()) return m->sounds();
    return std::make_unique<RecordedSounds>(nullptr);  // plays nothing
}

std::unique_ptr<MusicPlayers> made_music_players() {
    if (const DeviceBackends* m = device_backends()) return m->music_players();
    return std::make_unique<NoMusicPlayers>();
}

std::unique_ptr<Camera> made_camera() {
    if (const DeviceBackends* m = device_backends()) return m->camera();
    return std::make_unique<NoCamera>();
}

std::unique_ptr<Location> made_location(const std::string& source, std::function<double()> stepped_clock,
                                        std::string& error) {
    if (const DeviceBackends* m = device_backends()) return m->location(source, std::move(stepped_clock), error);
    return std::make_unique<NoLocation>();
}

std::unique_ptr<Screen> made_screen(QWindow& window) {
    if (const DeviceBackends* m = device_backends()) return m->screen(window);
    return std::make_unique<WindowSizeScreen>(window);  // the window's shape alone, as without a sensor
}

std::unique_ptr<Credentials> made_credentials(const std::string& service, std::function<bool()> started) {
    if (const DeviceBackends* m = device_backends()) return m->credentials(service, std::move(started), kSecretStoreWaitS);
    return std::make_unique<NoStoreCredentials>();
}

// The backends handed out before the module is open: each is made on its first use, by then (after the
// scene has loaded) from the opened module.
class ModuleSounds : public Sounds {
public:
    std::unique_ptr<Sound> make(const std::string& asset_name) override { return real_.get()->make(asset_name); }

private:
    MadeOnce<std::unique_ptr<Sounds>> real_{made_sounds};
};

class ModuleMusicPlayers : public MusicPlayers {
public:
    std::shared_ptr<MusicPlayer> make(const std::string& name) override { return real_.get()->make(name); }

private:
    MadeOnce<std::unique_ptr<MusicPlayers>> real_{made_music_players};
};

class ModuleCamera : public Camera {
public:
    std::vector<CameraDevice> devices() const override { return real_.get()->devices(); }
    std::unique_ptr<CameraFeed> open(const std::string& name) override { return real_.get()->open(name); }

private:
    MadeOnce<std::unique_ptr<Camera>> real_{made_camera};
};

// The system's position source, which every module understands.
class ModuleSystemLocation : public Location {
public:
    bool enabled_by_user() const override { return real().enabled_by_user(); }
    void request_permission(const std::string& name) override { real().request_permission(name); }
    void start(float accuracy_m, float update_distance_m) override { real().start(accuracy_m, update_distance_m); }
    LocationStatus status() const override { return real().status(); }
    bool has_fix() const override { return real().has_fix(); }
    LocationFix last_fix() const override { return real().last_fix(); }
    std::uint64_t heard() const override { return real().heard(); }

private:
    Location& real() const { return *real_.get(); }
    MadeOnce<std::unique_ptr<Location>> real_{[] {
        std::string error;
        auto made = made_location(kSystemSource, nullptr, error);
        if (!made) throw std::logic_error("the device module has no system position source: " + error);
        return made;
    }};
};

class ModuleScreen : public Screen {
public:
    explicit ModuleScreen(QWindow& window) : real_([&window] { return made_screen(window); }) {}
    ScreenSize size() const override { return real_.get()->size(); }
    DeviceOrientation orientation() const override { return real_.get()->orientation(); }

private:
    MadeOnce<std::unique_ptr<Screen>> real_;
};

class ModuleCredentials : public Credentials {
public:
    ModuleCredentials(std::string service, std::function<bool()> started)
        : real_([service = std::move(service), started = std::move(started)] {
              return made_credentials(service, started);
          }) {}
    std::optional<std::string> get(const std::string& key) const override { return real_.get()->get(key); }
    void set(const std::string& key, const std::string& value) override { real_.get()->set(key, value); }
    void erase(const std::string& key) override { real_.get()->erase(key); }
    bool lasting() const override { return real_.get()->lasting(); }

private:
    MadeOnce<std::unique_ptr<Credentials>> real_;
};
}  // namespace

std::unique_ptr<Sounds> real_sounds() {
    return std::make_unique<ModuleSounds>();
}
std::unique_ptr<MusicPlayers> real_music_players() {
    return std::make_unique<ModuleMusicPlayers>();
}
std::unique_ptr<Camera> real_camera() {
    return std::make_unique<ModuleCamera>();
}

std::unique_ptr<Location> real_location(const std::string& source, std::function<double()> stepped_clock,
                                        std::string& error) {
    // Any other source is checked now: one the module does not understand stops the start.
    if (source == kSystemSource && !stepped_clock) return std::make_unique<ModuleSystemLocation>();
    return made_location(source, std::move(stepped_clock), error);
}

std::unique_ptr<Screen> real_screen(QWindow& window) {
    return std::make_unique<ModuleScreen>(window);
}

std::unique_ptr<Credentials> real_credentials(const std::string& service, std::function<bool()> started) {
    return std::make_unique<ModuleCredentials>(service, std::move(started));
}
