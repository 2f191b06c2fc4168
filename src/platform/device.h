#pragma once
// Device facts the app uses: a uniform random integer, keeping the screen awake, quitting, opening a
// link in another app, internet reachability, the system language and the device's identifier.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

class QObject;

class Device {
public:
    virtual ~Device() = default;
    // A uniform integer in [min, max_exclusive); min when the range is empty.
    virtual int random_range(int min, int max_exclusive) = 0;
    virtual void keep_screen_awake(bool on) = 0;
    virtual void quit() = 0;
    // Hands the link to the app that opens it; false when no app on the device can.
    virtual bool open_link(const std::string& url) = 0;
    virtual bool internet_reachable() const = 0;
    // The English name of the system's language ("English", "Vietnamese").
    virtual std::string system_language() const = 0;
    // An identifier of this device that stays the same across runs.
    virtual std::string device_id() const = 0;
    // The running app's package identifier ("com.bramik.taximeter"), as its store knows it.
    virtual std::string package_id() const = 0;
};

// The real device: Qt's link opening and reachability, the desktop's screen-saver inhibition over D-Bus.
class QtDevice : public Device {
public:
    // `data_dir` keeps a generated identifier where the system has no machine identifier of its own.
    explicit QtDevice(std::filesystem::path data_dir = {});
    ~QtDevice() override;
    int random_range(int min, int max_exclusive) override;
    void keep_screen_awake(bool on) override;
    void quit() override;
    bool open_link(const std::string& url) override;
    bool internet_reachable() const override;
    std::string system_language() const override;
    std::string device_id() const override { return device_id_; }
    std::string package_id() const override;

private:
    std::mt19937 rng_;
    std::uint32_t inhibit_cookie_ = 0;
    bool inhibit_asked_ = false;  // an Inhibit call whose answer has not come
    bool awake_wanted_ = false;
    std::unique_ptr<QObject> replies_;  // the context of the bus's answers: none comes after the device
    std::string device_id_;
};

// The headless driver's and the tests' device: records links and quits, reachability set by the script.
class ScriptedDevice : public Device {
public:
    explicit ScriptedDevice(std::uint32_t seed = 12345) : rng_(seed) {}
    int random_range(int min, int max_exclusive) override;
    void keep_screen_awake(bool on) override { awake = on; }
    void quit() override { quit_requested = true; }
    // A link whose scheme is in `schemes_without_app` finds no app (and is not recorded).
    bool open_link(const std::string& url) override {
        for (const auto& s : schemes_without_app)
            if (url.rfind(s + ":", 0) == 0) return false;
        links.push_back(url);
        return true;
    }
    bool internet_reachable() const override { return online; }
    std::string system_language() const override { return language; }
    std::string device_id() const override { return id; }
    std::string package_id() const override { return package; }

    std::string language = "English";
    std::string id = "scripted-device-1";
    std::string package = "com.bramik.taximeter";
    std::vector<std::string> links;
    std::vector<std::string> schemes_without_app;
    bool quit_requested = false;
    bool awake = false;
    bool online = true;

private:
    std::mt19937 rng_;
};

int uniform_int(std::mt19937& rng, int min, int max_exclusive);

// The English name of a culture's language ("vi_VN" gives "Vietnamese").
std::string language_name_of(const std::string& locale_name);
