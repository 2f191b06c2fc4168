// The gamepads through SDL2's game controller API, looked at from the window's event loop.
#include <SDL.h>

#include <dlfcn.h>

#include <QTimer>
#include <algorithm>
#include <string>
#include <type_traits>

#include "platform/gamepad.h"
#include "platform/log.h"

namespace {
// SDL is opened when a pad backend starts, not linked into the app: most runs never look for a pad,
// and linking it loads SDL's two dozen sound and display libraries into every start.
struct Sdl {
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_PumpEvents) PumpEvents = nullptr;
    decltype(&::SDL_PeepEvents) PeepEvents = nullptr;
    decltype(&::SDL_FlushEvents) FlushEvents = nullptr;
    decltype(&::SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&::SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&::SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&::SDL_GameControllerName) GameControllerName = nullptr;
    decltype(&::SDL_IsGameController) IsGameController = nullptr;
    decltype(&::SDL_JoystickOpen) JoystickOpen = nullptr;
    decltype(&::SDL_JoystickClose) JoystickClose = nullptr;
    decltype(&::SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
    decltype(&::SDL_JoystickName) JoystickName = nullptr;
    std::string error;  // why it could not be opened; empty when every function was found
};

const Sdl& sdl() {
    static const Sdl api = [] {
        Sdl s;
        // The system's own library, by its versioned name: never one found beside the app.
        void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            s.error = why ? why : "libSDL2-2.0.so.0 not found";
            return s;
        }
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && s.error.empty()) s.error = std::string("SDL has no ") + name;
        };
        find(s.SetHint, "SDL_SetHint");
        find(s.InitSubSystem, "SDL_InitSubSystem");
        find(s.GetError, "SDL_GetError");
        find(s.QuitSubSystem, "SDL_QuitSubSystem");
        find(s.PumpEvents, "SDL_PumpEvents");
        find(s.PeepEvents, "SDL_PeepEvents");
        find(s.FlushEvents, "SDL_FlushEvents");
        find(s.GameControllerOpen, "SDL_GameControllerOpen");
        find(s.GameControllerClose, "SDL_GameControllerClose");
        find(s.GameControllerGetJoystick, "SDL_GameControllerGetJoystick");
        find(s.GameControllerName, "SDL_GameControllerName");
        find(s.IsGameController, "SDL_IsGameController");
        find(s.JoystickOpen, "SDL_JoystickOpen");
        find(s.JoystickClose, "SDL_JoystickClose");
        find(s.JoystickInstanceID, "SDL_JoystickInstanceID");
        find(s.JoystickName, "SDL_JoystickName");
        return s;
    }();
    return api;
}
}  // namespace


namespace {
constexpr int kConnectedMs = 8;   // a press reaches the next frame
constexpr int kLookingMs = 500;   // a pad switched on is found within half a second
}  // namespace

struct SdlGamepads::Impl {
    struct Pad {
        SDL_JoystickID id;
        std::string name;
        SDL_GameController* controller;  // a pad SDL has a layout for
        SDL_Joystick* joystick;          // one it has none for: its own button numbers
    };
    std::vector<Pad> pads;
    QTimer timer;

    ~Impl() {
        for (Pad& p : pads) close(p);
    }
    static void close(Pad& p) {
        if (p.controller) sdl().GameControllerClose(p.controller);
        if (p.joystick) sdl().JoystickClose(p.joystick);
    }
    bool has(SDL_JoystickID id) const {
        return std::any_of(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
    }
    bool raw(SDL_JoystickID id) const {
        return std::any_of(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id && p.joystick; });
    }
    void add_controller(int device) {
        SDL_GameController* c = sdl().GameControllerOpen(device);
        if (!c) return;
        const SDL_JoystickID id = sdl().JoystickInstanceID(sdl().GameControllerGetJoystick(c));
        if (has(id)) {
            sdl().GameControllerClose(c);
            return;
        }
        const char* n = sdl().GameControllerName(c);
        pads.push_back({id, n ? n : "Gamepad", c, nullptr});
    }
    void add_joystick(int device) {
        if (sdl().IsGameController(device)) return;  // its controller event brings it
        SDL_Joystick* j = sdl().JoystickOpen(device);
        if (!j) return;
        const SDL_JoystickID id = sdl().JoystickInstanceID(j);
        if (has(id)) {
            sdl().JoystickClose(j);
            return;
        }
        const char* n = sdl().JoystickName(j);
        pads.push_back({id, n ? n : "Joystick", nullptr, j});
    }
    void remove(SDL_JoystickID id) {
        for (auto it = pads.begin(); it != pads.end(); ++it)
            if (it->id == id) {
                close(*it);
                pads.erase(it);
                return;
            }
    }
};

SdlGamepads::SdlGamepads(Keys& keys) : impl_(std::make_unique<Impl>()), keys_(keys) {
    if (!sdl().error.empty()) {
        log_line("Gamepads: SDL cannot be loaded, so no pad is seen: " + sdl().error);
        return;
    }
    // SDL would otherwise take SIGINT and SIGTERM for itself, and Ctrl-C would stop nothing.
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The app has no SDL window: a pad's presses count whichever window has the focus.
    sdl().SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    started_ = sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) log_line(std::string("Gamepads: SDL cannot start, so no pad is seen: ") + sdl().GetError());
}

SdlGamepads::~SdlGamepads() {
    impl_.reset();  // the pads close before SDL goes
    if (started_) sdl().QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<std::string> SdlGamepads::names() const {
    std::vector<std::string> out;
    for (const Impl::Pad& p : impl_->pads) out.push_back(p.name);
    return out;
}

void SdlGamepads::pump() {
    if (!started_) return;
    sdl().PumpEvents();
    SDL_Event e;
    // Only the controllers' own events: SDL keeps nothing else here, and a peep leaves any other alone.
    while (sdl().PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0) {
        switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED: impl_->add_controller(e.cdevice.which); break;
            case SDL_JOYDEVICEADDED: impl_->add_joystick(e.jdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: impl_->remove(e.cdevice.which); break;
            case SDL_JOYDEVICEREMOVED: impl_->remove(e.jdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (impl_->has(e.cbutton.which)) keys_.press(joystick_button(e.cbutton.button));
                break;
            case SDL_JOYBUTTONDOWN:
                if (impl_->raw(e.jbutton.which)) keys_.press(joystick_button(e.jbutton.button));
                break;
            default: break;
        }
    }
    sdl().FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // nothing else is read here, and nothing may pile up
}

void SdlGamepads::poll_in_background() {
    if (!started_) return;
    impl_->timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        pump();
        impl_->timer.setInterval(impl_->pads.empty() ? kLookingMs : kConnectedMs);
    });
    impl_->timer.start(kLookingMs);
}
