#include "platform/ui/glyph_row.h"

#include <QQuickItem>

#include "platform/ui/element_qt.h"

namespace {
// Items kept beyond the glyphs shown; a long typed text should not keep its glyphs forever.
constexpr std::size_t kKeptSpare = 16;
}  // namespace

GlyphRow::Drawing GlyphRow::draw(const Container& area, const Template& glyph) {
    if (!(area == area_)) {
        // A new area: items of the old one stay with it and go when it goes.
        items_.clear();
        shown_ = 0;
        area_ = area;
    }
    template_ = glyph;
    QQuickItem* parent = item_of(area);
    if (!parent) {
        items_.clear();
        shown_ = 0;
        return Drawing(*this);
    }
    const QList<QQuickItem*> children = parent->childItems();
    bool exact = static_cast<std::size_t>(children.size()) == shown_;
    for (std::size_t i = 0; exact && i < shown_; ++i) exact = children[static_cast<qsizetype>(i)] == item_of(items_[i]);
    if (!exact) {
        // Someone else changed the area (the scene's first glyphs, or a clear that destroyed ours): keep
        // only our glyphs still in it and our spares still alive, in order, and destroy anything else.
        std::vector<ImageElement> kept, spare;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            QQuickItem* it = item_of(items_[i]);
            if (!it) continue;
            if (i < shown_ && it->parentItem() == parent) kept.push_back(items_[i]);
            else if (i >= shown_ && !it->parentItem()) spare.push_back(items_[i]);
        }
        for (QQuickItem* c : children) {
            bool ours = false;
            for (const auto& k : kept) ours = ours || item_of(k) == c;
            if (!ours) element_of(c).destroy();
        }
        shown_ = kept.size();
        items_ = std::move(kept);
        items_.insert(items_.end(), spare.begin(), spare.end());
    }
    return Drawing(*this);
}

ImageElement GlyphRow::make_item() {
    ImageElement glyph(area_.add(template_));
    if (!glyph) return {};
    if (!look_known_) {
        width_ = static_cast<float>(item_of(glyph)->width());
        height_ = static_cast<float>(item_of(glyph)->height());
        color_ = glyph.color();
        look_known_ = true;
    }
    items_.push_back(glyph);
    return glyph;
}

void GlyphRow::prepare(const Container& area, const Template& glyph, std::size_t count) {
    struct Shown {
        PictureRef picture;
        float width, height;
        Color color;
    };
    std::vector<Shown> shown;
    for (const Element& c : area.children()) {
        const ImageElement g(c);
        QQuickItem* it = item_of(c);
        shown.push_back({g.picture(), static_cast<float>(it->width()), static_cast<float>(it->height()), g.color()});
    }
    {
        Drawing d = draw(area, glyph);
        for (const Shown& s : shown) {
            ImageElement g = d.add(s.picture);
            g.set_size(s.width, s.height);
            g.set_color(s.color);
        }
    }
    QQuickItem* parent = item_of(area_);
    if (!parent || !template_.valid()) return;
    while (items_.size() < std::min(count, shown_ + kKeptSpare)) {
        ImageElement g = make_item();
        if (!g) return;
        item_of(g)->setParentItem(nullptr);  // a spare, out of the scene
    }
}

ImageElement GlyphRow::Drawing::add(const PictureRef& picture) {
    GlyphRow& r = row_;
    QQuickItem* parent = item_of(r.area_);
    if (!parent) return {};
    ImageElement glyph;
    if (taken_ < r.items_.size()) {
        glyph = r.items_[taken_];
        // Past the glyphs still shown the items are spares: they go back in, last, so the order holds.
        if (taken_ >= r.shown_) item_of(glyph)->setParentItem(parent);
        glyph.set_scale(1);
        glyph.set_size(r.width_, r.height_);
        glyph.set_color(r.color_);
    } else {
        glyph = r.make_item();
        if (!glyph) return {};
    }
    glyph.set_picture(picture);
    ++taken_;
    return glyph;
}

GlyphRow::Drawing::~Drawing() { row_.end(taken_); }

void GlyphRow::end(std::size_t taken) {
    // The glyphs of the last drawing that this one did not take leave the area, kept for later.
    for (std::size_t i = taken; i < shown_ && i < items_.size(); ++i)
        if (QQuickItem* it = item_of(items_[i])) it->setParentItem(nullptr);
    shown_ = std::min(taken, items_.size());
    while (items_.size() > shown_ + kKeptSpare) {
        items_.back().destroy();
        items_.pop_back();
    }
}
