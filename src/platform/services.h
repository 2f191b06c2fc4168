#pragma once
// What a component gets from the platform: every component is made as T(Services&, SceneObject&).
#include "platform/config.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/frame_loop.h"
#include "platform/http.h"
#include "platform/location.h"
#include "platform/prefs.h"
#include "platform/sound.h"
#include "platform/culture.h"

struct Services {
    FrameLoop& loop;
    Prefs& prefs;
    const Culture& culture;
    Device& device;
    const Config& config;
    Http& http;
    Location& location;
    Sounds& sounds;
    Files& files;
};
