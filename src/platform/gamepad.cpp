/*
 * Turns a scripted pad's button into a key press while it is connected.
 */
#include "platform/gamepad.h"

#include <algorithm>

bool ScriptedGamepads::press(const std::string& name, int button) {
    if (std::find(connected.begin(), connected.end(), name) == connected.end()) return false;
    keys_.press(joystick_button(button));
    return true;
}
