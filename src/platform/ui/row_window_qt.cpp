#include <QQuickItem>
#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/ui/element_qt.h"
#include "platform/ui/relay_qt.h"
#include "platform/ui/row_window.h"

void RowWindow::bind(ScrollView view, Container area, Template row) {
    view_ = std::move(view);
    area_ = std::move(area);
    row_ = std::move(row);
    if (QQuickItem* v = item_of(view_)) {
        Relay::of(v, SIGNAL(contentYChanged()), "row_window")->action = Owned<>(*this, [this] { update(); });
        Relay::of(v, SIGNAL(heightChanged()), "row_window_h")->action = Owned<>(*this, [this] { update(); });
    }
    // Rows above the area (a screen's first rows) are laid out when the scene is polished: the area
    // moves then, and the rows for the part in view with it.
    if (QQuickItem* a = item_of(area_)) {
        Relay::of(a, SIGNAL(yChanged()), "row_window_y")->action = Owned<>(*this, [this] { update(); });
        const QVariant spacing = a->property("spacing");
        if (spacing.isValid()) gap_ = std::max(0.0, spacing.toDouble());
    }
}

void RowWindow::forget_gone() {
    // A row destroyed by someone else (the area cleared) is unparented at once and deleted later.
    QQuickItem* a = item_of(area_);
    std::erase_if(pool_, [a](const Slot& s) {
        QQuickItem* i = item_of(s.item);
        return !i || i->parentItem() != a;
    });
}

Element RowWindow::make() {
    Element item = area_.add(row_);
    if (!item) return item;
    ++made_;
    if (on_make) on_make(item);
    return item;
}

void RowWindow::show(int count, const Template& row) {
    if (!(row == row_)) {
        reset();
        row_ = row;
        row_h_ = 0;  // the new template tells its height with its first row
    }
    show(count);
}

void RowWindow::reset() {
    area_.clear();
    pool_.clear();
    count_ = 0;
    if (QQuickItem* a = item_of(area_)) a->setHeight(0);
}

void RowWindow::show(int count, bool from_top) {
    forget_gone();
    // Rows made before are kept to be filled again; anything else under the area goes.
    if (area_.children().size() != pool_.size()) reset();
    for (Slot& s : pool_) s.pos = -1;
    count_ = std::max(0, count);
    if (count_ > 0 && row_h_ <= 0) {
        // The template says how tall a row is; the first row made tells it.
        if (Element first = make()) {
            row_h_ = item_of(first)->height();
            first.set_active(false);
            pool_.push_back({first, -1});
        }
        if (row_h_ <= 0) {
            log_line("Scene: the list's row template has no height");
            row_h_ = 1;
        }
    }
    if (QQuickItem* a = item_of(area_)) a->setHeight(count_ > 0 ? count_ * pitch() - gap_ : 0);
    lay_out_above();
    QQuickItem* v = item_of(view_);
    if (v && from_top) v->setProperty("contentY", 0.0);
    else if (v) v->setProperty("contentY", std::clamp(v->property("contentY").toDouble(), 0.0, max_scroll()));
    update();
}

void RowWindow::lay_out_above() const {
    // Positioners lay out when the scene is next polished; the scroll range and the area's place are
    // needed now (a list opened and scrolled in one go, as the driver and tests do), so the
    // positioners between the area and the view's content lay out at once, the area's siblings first.
    QQuickItem* a = item_of(area_);
    QQuickItem* v = item_of(view_);
    auto* content = v ? v->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!a || !content) return;
    for (QQuickItem* p = a->parentItem(), *below = a; p && p != content; below = p, p = p->parentItem()) {
        for (QQuickItem* sibling : p->childItems())
            if (sibling != below) sibling->ensurePolished();
        p->ensurePolished();
    }
}

double RowWindow::area_top() const {
    QQuickItem* a = item_of(area_);
    QQuickItem* v = item_of(view_);
    if (!a || !v) return 0;
    auto* content = v->property("contentItem").value<QQuickItem*>();
    return content ? a->mapToItem(content, QPointF(0, 0)).y() : a->y();
}

double RowWindow::max_scroll() const {
    QQuickItem* v = item_of(view_);
    if (!v) return 0.0;
    return std::max(0.0, v->property("contentHeight").toDouble() - v->height());
}

void RowWindow::scroll_to(double y) {
    if (QQuickItem* v = item_of(view_)) v->setProperty("contentY", std::clamp(y, 0.0, max_scroll()));
}

void RowWindow::update() {
    QQuickItem* v = item_of(view_);
    if (!v || !area_) return;
    forget_gone();
    int first = 0, last = 0;
    if (count_ > 0 && row_h_ > 0) {
        // The part of the view over the area, in the area's own pixels.
        const double y = v->property("contentY").toDouble() - area_top();
        const double h = std::max(0.0, v->height());
        const double step = pitch();
        first = std::clamp(static_cast<int>(std::floor(std::max(0.0, y) / step)), 0, count_ - 1);
        last = std::clamp(static_cast<int>(std::ceil((y + h) / step)), first + 1, count_);
    }
    // Rows still in view keep their place; the others are free to take the positions that came in.
    for (Slot& s : pool_)
        if (s.pos < first || s.pos >= last) s.pos = -1;
    size_t free_slot = 0;
    for (int p = first; p < last; ++p) {
        if (std::any_of(pool_.begin(), pool_.end(), [p](const Slot& s) { return s.pos == p; })) continue;
        while (free_slot < pool_.size() && pool_[free_slot].pos >= 0) ++free_slot;
        if (free_slot == pool_.size()) {
            Element item = make();
            if (!item) break;
            pool_.push_back({item, -1});
        }
        Slot& slot = pool_[free_slot];
        slot.pos = p;
        QQuickItem* item = item_of(slot.item);
        item->setY(p * pitch());
        slot.item.set_active(true);
        if (on_fill) on_fill(slot.item, p);
    }
    order_.clear();
    for (Slot& s : pool_) {
        if (s.pos < 0) s.item.set_active(false);
        else order_.push_back(&s);
    }
    // Shown rows in the area's child order as on screen, so "the first row" is the top one.
    std::sort(order_.begin(), order_.end(), [](const Slot* a, const Slot* b) { return a->pos < b->pos; });
    for (size_t i = 1; i < order_.size(); ++i) item_of(order_[i]->item)->stackAfter(item_of(order_[i - 1]->item));
}

std::vector<std::pair<Element, int>> RowWindow::rows() const {
    std::vector<std::pair<Element, int>> out;
    for (const Slot& s : pool_)
        if (s.item && s.pos >= 0) out.emplace_back(s.item, s.pos);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}

double RowWindow::y_of(const Element& row) const {
    QQuickItem* i = item_of(row);
    return i ? i->y() : 0.0;
}
