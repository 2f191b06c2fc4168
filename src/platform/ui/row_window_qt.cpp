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
}

Element RowWindow::make() {
    Element item = area_.add(row_);
    if (!item) return item;
    ++made_;
    if (on_make) on_make(item);
    return item;
}

void RowWindow::show(int count) {
    area_.clear();
    pool_.clear();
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
    if (QQuickItem* a = item_of(area_)) a->setHeight(count_ * row_h_);
    if (QQuickItem* v = item_of(view_)) v->setProperty("contentY", 0.0);
    update();
}

double RowWindow::max_scroll() const {
    QQuickItem* v = item_of(view_);
    return v ? std::max(0.0, count_ * row_h_ - v->height()) : 0.0;
}

void RowWindow::scroll_to(double y) {
    if (QQuickItem* v = item_of(view_)) v->setProperty("contentY", std::clamp(y, 0.0, max_scroll()));
}

void RowWindow::update() {
    QQuickItem* v = item_of(view_);
    if (!v || !area_) return;
    std::erase_if(pool_, [](const Slot& s) { return !s.item; });
    int first = 0, last = 0;
    if (count_ > 0 && row_h_ > 0) {
        const double y = std::max(0.0, v->property("contentY").toDouble());
        const double h = std::max(0.0, v->height());
        first = std::clamp(static_cast<int>(std::floor(y / row_h_)), 0, count_ - 1);
        last = std::clamp(static_cast<int>(std::ceil((y + h) / row_h_)), first + 1, count_);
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
        item->setY(p * row_h_);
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
