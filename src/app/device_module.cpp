#include "app/device_module.h"

#include <dlfcn.h>

#include <system_error>

#include "platform/log.h"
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

const DeviceBackends* open_module() {
    const std::filesystem::path dir = program_dir();
    if (dir.empty()) {
        log_line(std::string("Devices: the program's own folder cannot be found, so neither can ") + kDeviceModuleFile +
                 kWithout);
        return nullptr;
    }
    std::filesystem::path path = device_module_beside(dir);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        const std::filesystem::path installed = device_module_installed(dir);
        if (!std::filesystem::exists(installed, ec)) {
            log_line("Devices: the device module is missing (neither " + path.string() + " nor " + installed.string() +
                     " exists)" + kWithout);
            return nullptr;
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
    if (!backends) log_line("Devices: cannot open the device module " + path.string() + ": " + why + kWithout);
    return backends;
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

const DeviceBackends* device_backends() {
    static const DeviceBackends* const backends = linked_device_backends() ? linked_device_backends() : open_module();
    return backends;
}

std::unique_ptr<Sounds> real_sounds() {
    if (const DeviceBackends* m = device_backends()) return m->sounds();
    return std::make_unique<RecordedSounds>(nullptr);  // plays nothing
}

std::unique_ptr<MusicPlayers> real_music_players() {
    if (const DeviceBackends* m = device_backends()) return m->music_players();
    return std::make_unique<NoMusicPlayers>();
}

std::unique_ptr<Camera> real_camera() {
    if (const DeviceBackends* m = device_backends()) return m->camera();
    return std::make_unique<NoCamera>();
}

std::unique_ptr<Location> real_location(const std::string& source, std::function<double()> stepped_clock,
                                        std::string& error) {
    if (const DeviceBackends* m = device_backends()) return m->location(source, std::move(stepped_clock), error);
    return std::make_unique<NoLocation>();
}

std::unique_ptr<Screen> real_screen(QWindow& window) {
    if (const DeviceBackends* m = device_backends()) return m->screen(window);
    return std::make_unique<WindowSizeScreen>(window);  // the window's shape alone, as without a sensor
}

std::unique_ptr<Credentials> real_credentials(const std::string& service, std::function<bool()> started) {
    if (const DeviceBackends* m = device_backends()) return m->credentials(service, std::move(started), kSecretStoreWaitS);
    return std::make_unique<NoStoreCredentials>();
}
