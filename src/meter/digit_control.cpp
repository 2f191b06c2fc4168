/*
 * Recolours only the glyph images in the area at the call, so a later drawing needs it again.
 */
#include "meter/digit_control.h"

#include "platform/ui/widgets.h"

void Digit_Control::change_color() const {
    const Color c = Color::from_bytes(color_change);
    for (const Element& g : area_digit.children()) ImageElement(g).set_color(c);
}

// Channels here run from 0 to 1, unlike the 0 to 255 bytes of color_change.
void Digit_Control::reset_color() const {
    for (const Element& g : area_digit.children()) ImageElement(g).set_color({1, 1, 1, 1});
}
