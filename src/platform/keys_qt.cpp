/*
 * Translates keys between their stored names, Qt's codes and the Key enum, and holds presses until
 * the next frame. The translations lean on the order of the enum: it indexes the name table, and
 * letters, digits and function keys are converted by their distance from the first of their run.
 * Presses gather in one set, and begin_frame turns that set into the keys that are down for one
 * frame.
 */
#include "platform/keys.h"

#include <Qt>

namespace {
// The enum value is the index, so a key added to Key needs its name at the same place here.
constexpr std::array<std::string_view, key_count> kNames = {
    "None",
    "Backspace", "Tab", "Return", "Escape", "Space",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "UpArrow", "DownArrow", "RightArrow", "LeftArrow",
    "Insert", "Home", "End", "PageUp", "PageDown", "Delete",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Mouse0", "Mouse1", "Mouse2",
    "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4",
    "JoystickButton5", "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9",
    "JoystickButton10", "JoystickButton11", "JoystickButton12", "JoystickButton13", "JoystickButton14",
    "JoystickButton15", "JoystickButton16", "JoystickButton17", "JoystickButton18", "JoystickButton19",
};
// A name left out leaves the last entry empty and stops the build; two names swapped would still
// pass.
static_assert(kNames.back() == "JoystickButton19", "every key has a stored name");

// Callers check the range first; Qt::Key_C is 2 past Qt::Key_A and so becomes Key::C.
Key offset(Key base, int n) { return static_cast<Key>(static_cast<int>(base) + n); }
}  // namespace

std::string_view key_name(Key k) {
    auto i = static_cast<std::size_t>(k);
    // Count and anything beyond it give an empty name.
    return i < key_count ? kNames[i] : std::string_view{};
}

// The match is exact, case included: "escape" finds nothing, while "None" finds Key::None rather
// than no value.
std::optional<Key> key_from_name(std::string_view name) {
    for (std::size_t i = 0; i < key_count; ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

Key key_from_qt(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return offset(Key::A, k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return offset(Key::Alpha0, k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return offset(Key::F1, k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Escape:
        case Qt::Key_Back: return Key::Escape;  // a phone's back key is the app's Escape
        case Qt::Key_Backspace: return Key::Backspace;
        case Qt::Key_Tab: return Key::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::Return;
        case Qt::Key_Space: return Key::Space;
        case Qt::Key_Up: return Key::UpArrow;
        case Qt::Key_Down: return Key::DownArrow;
        case Qt::Key_Right: return Key::RightArrow;
        case Qt::Key_Left: return Key::LeftArrow;
        case Qt::Key_Insert: return Key::Insert;
        case Qt::Key_Home: return Key::Home;
        case Qt::Key_End: return Key::End;
        case Qt::Key_PageUp: return Key::PageUp;
        case Qt::Key_PageDown: return Key::PageDown;
        case Qt::Key_Delete: return Key::Delete;
        // Qt's code does not tell left from right, so either side's modifier arrives as the left
        // one.
        case Qt::Key_Shift: return Key::LeftShift;
        case Qt::Key_Control: return Key::LeftControl;
        case Qt::Key_Alt: return Key::LeftAlt;
        default: return Key::None;
    }
}

int qt_key_of(Key k) {
    const int i = static_cast<int>(k);
    if (k >= Key::A && k <= Key::Z) return Qt::Key_A + (i - static_cast<int>(Key::A));
    if (k >= Key::Alpha0 && k <= Key::Alpha9) return Qt::Key_0 + (i - static_cast<int>(Key::Alpha0));
    if (k >= Key::F1 && k <= Key::F12) return Qt::Key_F1 + (i - static_cast<int>(Key::F1));
    switch (k) {
        case Key::Backspace: return Qt::Key_Backspace;
        case Key::Tab: return Qt::Key_Tab;
        case Key::Return: return Qt::Key_Return;
        case Key::Escape: return Qt::Key_Escape;
        case Key::Space: return Qt::Key_Space;
        case Key::UpArrow: return Qt::Key_Up;
        case Key::DownArrow: return Qt::Key_Down;
        case Key::RightArrow: return Qt::Key_Right;
        case Key::LeftArrow: return Qt::Key_Left;
        case Key::Insert: return Qt::Key_Insert;
        case Key::Home: return Qt::Key_Home;
        case Key::End: return Qt::Key_End;
        case Key::PageUp: return Qt::Key_PageUp;
        case Key::PageDown: return Qt::Key_PageDown;
        case Key::Delete: return Qt::Key_Delete;
        // Both sides share one Qt code, so RightShift taken there and back through key_from_qt
        // returns as LeftShift.
        case Key::LeftShift:
        case Key::RightShift: return Qt::Key_Shift;
        case Key::LeftControl:
        case Key::RightControl: return Qt::Key_Control;
        case Key::LeftAlt:
        case Key::RightAlt: return Qt::Key_Alt;
        default: return 0;
    }
}

Key key_from_qt_mouse(int b) {
    switch (b) {
        case Qt::LeftButton: return Key::Mouse0;
        case Qt::RightButton: return Key::Mouse1;
        case Qt::MiddleButton: return Key::Mouse2;
        default: return Key::None;
    }
}

Key joystick_button(int n) {
    // The last offset is 19: button 19 is still named, 20 and -1 give Key::None.
    constexpr int last = static_cast<int>(Key::JoystickButton19) - static_cast<int>(Key::JoystickButton0);
    return n >= 0 && n <= last ? offset(Key::JoystickButton0, n) : Key::None;
}

void Keys::press(Key k) {
    // Lets callers pass on an unmapped key unchecked; Count would index past the end of the array.
    if (k == Key::None || k == Key::Count) return;
    queued_[static_cast<std::size_t>(k)] = true;
    any_queued_ = true;
}

void Keys::begin_frame() {
    // Copying before clearing gives a press exactly one frame: a key queued twice before the frame
    // counts once, and is up again in the next unless pressed anew.
    down_ = queued_;
    any_ = any_queued_;
    queued_.fill(false);
    any_queued_ = false;
}
