#pragma once
// The window's keyboard focus, as the game services see it.
#include "platform/ui/element.h"

// Takes the keyboard focus from whatever holds it in the window that shows `any` (a text field the
// person typed into), so the keys that follow go to the gamepad slots and not into the field.
void clear_key_focus(const Element& any);
