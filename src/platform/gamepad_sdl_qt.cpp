// The gamepads through SDL2's game controller API, looked at from the window's event loop.
#include <SDL.h>

#include <QTimer>
#include <algorithm>

#include "platform/gamepad.h"
#include "platform/log.h"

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
        if (p.controller) SDL_GameControllerClose(p.controller);
        if (p.joystick) SDL_JoystickClose(p.joystick);
    }
    bool has(SDL_JoystickID id) const {
        return std::any_of(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
    }
    bool raw(SDL_JoystickID id) const {
        return std::any_of(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id && p.joystick; });
    }
    void add_controller(int device) {
        SDL_GameController* c = SDL_GameControllerOpen(device);
        if (!c) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (has(id)) {
            SDL_GameControllerClose(c);
            return;
        }
        const char* n = SDL_GameControllerName(c);
        pads.push_back({id, n ? n : "Gamepad", c, nullptr});
    }
    void add_joystick(int device) {
        if (SDL_IsGameController(device)) return;  // its controller event brings it
        SDL_Joystick* j = SDL_JoystickOpen(device);
        if (!j) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        if (has(id)) {
            SDL_JoystickClose(j);
            return;
        }
        const char* n = SDL_JoystickName(j);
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
    // SDL would otherwise take SIGINT and SIGTERM for itself, and Ctrl-C would stop nothing.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The app has no SDL window: a pad's presses count whichever window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) log_line(std::string("Gamepads: SDL cannot start, so no pad is seen: ") + SDL_GetError());
}

SdlGamepads::~SdlGamepads() {
    impl_.reset();  // the pads close before SDL goes
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<std::string> SdlGamepads::names() const {
    std::vector<std::string> out;
    for (const Impl::Pad& p : impl_->pads) out.push_back(p.name);
    return out;
}

void SdlGamepads::pump() {
    if (!started_) return;
    SDL_PumpEvents();
    SDL_Event e;
    // Only the controllers' own events: SDL keeps nothing else here, and a peep leaves any other alone.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0) {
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
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // nothing else is read here, and nothing may pile up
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
