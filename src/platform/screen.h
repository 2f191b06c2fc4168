#pragma once
// The screen the app draws on: its size in pixels (the window's) and the device's physical orientation.
#include <optional>
#include <string_view>

// The platform's seven device orientations, with their numbers.
enum class DeviceOrientation {
    unknown = 0,
    portrait = 1,
    portrait_upside_down = 2,
    landscape_left = 3,
    landscape_right = 4,
    face_up = 5,
    face_down = 6,
};

// The driver's and the dump's names: "unknown", "portrait", "portrait_upside_down", "landscape_left",
// "landscape_right", "face_up", "face_down".
const char* orientation_name(DeviceOrientation o);
std::optional<DeviceOrientation> orientation_named(std::string_view name);

struct ScreenSize {
    float width = 0;
    float height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

class Screen {
public:
    virtual ~Screen() = default;
    // The size the app is given to draw on, in pixels.
    virtual ScreenSize size() const = 0;
    // Where no sensor says how the device is held this is `unknown`, never a guess.
    virtual DeviceOrientation orientation() const = 0;
};
