/*
 * Converts device orientations to names and back through one table indexed by the enum's value.
 */
#include "platform/screen.h"

namespace {
constexpr const char* kNames[] = {"unknown",         "portrait", "portrait_upside_down", "landscape_left",
                                  "landscape_right", "face_up",  "face_down"};
}

const char* orientation_name(DeviceOrientation o) {
    const auto i = static_cast<int>(o);
    return i >= 0 && i < 7 ? kNames[i] : "unknown";
}

std::optional<DeviceOrientation> orientation_named(std::string_view name) {
    for (int i = 0; i < 7; ++i)
        if (name == kNames[i]) return static_cast<DeviceOrientation>(i);
    // Unlisted text gives nullopt, whereas "unknown" is a listed name and gives value 0.
    return std::nullopt;
}
