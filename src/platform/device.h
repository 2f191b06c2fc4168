#pragma once
// Device facts the app uses: a uniform random integer, keeping the screen awake, quitting, opening a
// link in another app, and internet reachability.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class Device {
public:
    virtual ~Device() = default;
    // A uniform integer in [min, max_exclusive); min when the range is empty.
    virtual int random_range(int min, int max_exclusive) = 0;
    virtual void keep_screen_awake(bool on) = 0;
    virtual void quit() = 0;
    virtual void open_link(const std::string& url) = 0;
    virtual bool internet_reachable() const = 0;
};

// The real device: Qt's link opening and reachability, the desktop's screen-saver inhibition over D-Bus.
class QtDevice : public Device {
public:
    QtDevice();
    ~QtDevice() override;
    int random_range(int min, int max_exclusive) override;
    void keep_screen_awake(bool on) override;
    void quit() override;
    void open_link(const std::string& url) override;
    bool internet_reachable() const override;

private:
    std::mt19937 rng_;
    std::uint32_t inhibit_cookie_ = 0;
};

// The headless driver's and the tests' device: records links and quits, reachability set by the script.
class ScriptedDevice : public Device {
public:
    explicit ScriptedDevice(std::uint32_t seed = 12345) : rng_(seed) {}
    int random_range(int min, int max_exclusive) override;
    void keep_screen_awake(bool on) override { awake = on; }
    void quit() override { quit_requested = true; }
    void open_link(const std::string& url) override { links.push_back(url); }
    bool internet_reachable() const override { return online; }

    std::vector<std::string> links;
    bool quit_requested = false;
    bool awake = false;
    bool online = true;

private:
    std::mt19937 rng_;
};

int uniform_int(std::mt19937& rng, int min, int max_exclusive);
