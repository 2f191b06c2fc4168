#pragma once
// Keys by the names they are stored under ("Escape", "Space", "UpArrow", "JoystickButton0" ...), and
// which keys went down in the current frame.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class Key : std::uint16_t {
    None,
    Backspace, Tab, Return, Escape, Space,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, RightArrow, LeftArrow,
    Insert, Home, End, PageUp, PageDown, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Mouse0, Mouse1, Mouse2,  // the primary (a finger's tap), secondary and middle buttons
    JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
    JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
    JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
    JoystickButton15, JoystickButton16, JoystickButton17, JoystickButton18, JoystickButton19,
    Count
};

constexpr std::size_t key_count = static_cast<std::size_t>(Key::Count);

std::string_view key_name(Key k);
std::optional<Key> key_from_name(std::string_view name);
// The key a Qt key code stands for, Key::None when we have no name for it.
Key key_from_qt(int qt_key);
// The Qt key code of a keyboard key, 0 for the mouse and gamepad buttons (and None).
int qt_key_of(Key k);
// The key a Qt mouse button stands for, Key::None for the others.
Key key_from_qt_mouse(int qt_button);
// The gamepad button N (from 0) as a key, Key::None past the last one we name.
Key joystick_button(int n);

class Keys {
public:
    // A key pressed now goes down in the next frame that begins.
    void press(Key k);
    bool down(Key k) const { return down_[static_cast<std::size_t>(k)]; }
    bool any_down() const { return any_; }
    bool queued() const { return any_queued_; }  // a key waits for the next frame
    void begin_frame();  // called by the frame loop

private:
    std::array<bool, key_count> queued_{}, down_{};
    bool any_queued_ = false, any_ = false;
};
