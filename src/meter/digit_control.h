#pragma once
// One area of the meter's display: a row of glyph images, recoloured to mark the trip's state.
#include "platform/image.h"
#include "platform/ui/container.h"
#include "platform/ui/glyph_row.h"

class Digit_Control {
public:
    Container area_digit;
    Rgba color_change{0, 230, 118, 255};

    void change_color() const;  // glyphs now in the area take color_change
    void reset_color() const;   // glyphs now in the area turn white

    // Starts a drawing of the area: every glyph it showed goes, and the glyphs added come as `glyph`
    // makes them.
    GlyphRow::Drawing draw(const Template& glyph) const { return glyphs_.draw(area_digit, glyph); }
    // Makes the glyph items of `count` glyphs now, when the scene is bound, so a reading gaining a
    // digit re-pictures items that are there; the area keeps showing what it shows.
    void prepare(const Template& glyph, std::size_t count) const { glyphs_.prepare(area_digit, glyph, count); }

private:
    mutable GlyphRow glyphs_;
};
