#pragma once
// A row of glyph pictures under a container, such as one area of the meter's display. Every drawing
// replaces all the glyphs the row showed. Making an item from a template costs tens of microseconds, so
// the items are made once, before the first drawing, and handed out again by every drawing, each reset
// to what the template makes: a kept glyph reads exactly as a new one.
#include <cstddef>
#include <vector>

#include "platform/image.h"
#include "platform/ui/container.h"
#include "platform/ui/widgets.h"

class GlyphRow {
public:
    GlyphRow() = default;
    GlyphRow(const GlyphRow&) = delete;
    GlyphRow& operator=(const GlyphRow&) = delete;

    // One drawing: glyphs are added left to right; once it ends the area shows exactly those.
    class Drawing {
    public:
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;
        // A new glyph, last in the row, in the template's size and colour at scale 1, showing `picture`
        // (none: blank). Empty when the row has no area or template.
        ImageElement add(const PictureRef& picture);

    private:
        friend class GlyphRow;
        explicit Drawing(GlyphRow& row) : row_(row) {}
        GlyphRow& row_;
        std::size_t taken_ = 0;
    };

    // Starts a drawing of `area` with glyphs from `glyph`. Whatever else is under the area (what the
    // scene put there, or any other item) is destroyed now.
    Drawing draw(const Container& area, const Template& glyph);

    // Before any drawing (when the scene is bound): the row makes its items for `area` now, so that no
    // drawing of up to `count` glyphs makes one. What the area shows stays as it is, shown by the row's
    // own items, and the rest wait out of the scene.
    void prepare(const Container& area, const Template& glyph, std::size_t count);

private:
    void end(std::size_t taken);
    ImageElement make_item();

    Container area_;
    Template template_;
    // The row's items in order: the first `shown_` are the glyphs under the area, the rest are kept
    // for later drawings, out of the scene.
    std::vector<ImageElement> items_;
    std::size_t shown_ = 0;
    // What the template makes, to reset a kept item to.
    bool look_known_ = false;
    float width_ = 0, height_ = 0;
    Color color_;
};
