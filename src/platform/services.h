#pragma once
// What a component gets from the platform: every component is made as T(Services&, SceneObject&).
// Made with designated initializers (runtime.cpp), so a new service is one member and one line there.
#include "platform/camera.h"
#include "platform/config.h"
#include "platform/credentials.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/frame_loop.h"
#include "platform/gamepad.h"
#include "platform/http.h"
#include "platform/location.h"
#include "platform/music.h"
#include "platform/prefs.h"
#include "platform/screen.h"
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
    Credentials& credentials;
    Gamepads& gamepads;
    MusicPlayers& music;
    const Screen& screen;
    Camera& camera;
};
