#pragma once
// Connected gamepads: their names, and their buttons, which go down as the keys JoystickButton0 ... of
// the frame loop (button N of the standard controller layout: 0 A, 1 B, 2 X, 3 Y, 4 back, 5 guide,
// 6 start, 7/8 the sticks, 9/10 the shoulders, 11-14 the pad's up, down, left and right, 15 misc,
// 16-19 the paddles). Every pad presses the same keys, as one would.
#include <memory>
#include <string>
#include <vector>

#include "platform/keys.h"

class Gamepads {
public:
    virtual ~Gamepads() = default;
    // The connected gamepads' names, in the order they were connected.
    virtual std::vector<std::string> names() const = 0;
};

// SDL2's game controller API: every controller SDL knows (USB, Bluetooth, a steering-wheel remote that
// speaks as one), connected and disconnected while the app runs. In the window it looks for events on
// its own (a timer); presses go into `keys`. Where SDL cannot start, no pad is ever connected (logged).
class SdlGamepads : public Gamepads {
public:
    explicit SdlGamepads(Keys& keys);
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;
    std::vector<std::string> names() const override;
    // Takes what the controllers did since the last call: connections, disconnections, presses. The
    // timer calls it; tests call it after moving a virtual controller.
    void pump();
    bool started() const { return started_; }
    // Polls by itself from the window's event loop: often while a pad is connected, now and then (for a
    // new one) while none is.
    void poll_in_background();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Keys& keys_;
    bool started_ = false;
};

// No pads: an app of kind App has no use for them, so the window neither starts SDL nor wakes to poll.
class NoGamepads : public Gamepads {
public:
    std::vector<std::string> names() const override { return {}; }
};

// The headless driver's pad: connected and disconnected by name, its buttons pressed by the script.
class ScriptedGamepads : public Gamepads {
public:
    explicit ScriptedGamepads(Keys& keys) : keys_(keys) {}
    std::vector<std::string> names() const override { return connected; }
    // False when no pad of that name is connected.
    bool press(const std::string& name, int button);
    std::vector<std::string> connected;

private:
    Keys& keys_;
};
