/*
 * Shows a long list with only the rows in view, reusing a pool of row items. bind() ties the
 * view's scroll and height signals to update(); show() empties the area, learns the row height
 * from the first row made and sizes the area for the whole list. update() then works out the
 * visible positions, moves free rows to the uncovered ones and has on_fill load them. A slot with
 * position -1 is free.
 */
#include "platform/ui/row_window.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/ui/relay.h"

namespace {
constexpr const char* kTag = "row_window";
}

void RowWindow::bind(ScrollView view, Container area, Template row) {
    view_ = std::move(view);
    area_ = std::move(area);
    row_ = std::move(row);
    if (QQuickItem* v = view_.item()) {
        Relay::of(v, SIGNAL(contentYChanged()), kTag)->action = Owned<>(*this, [this] { update(); });
        // Relays are found by tag alone, so this signal needs its own; under kTag it would get the
        // scroll relay back and stay unconnected.
        Relay::of(v, SIGNAL(heightChanged()), "row_window_h")->action = Owned<>(*this, [this] { update(); });
    }
}

QQuickItem* RowWindow::make() {
    QQuickItem* item = area_.add(row_);
    if (!item) return nullptr;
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
        if (QQuickItem* first = make()) {
            row_h_ = first->height();
            // Kept as a free slot, so update() uses this row first instead of making another.
            pool_.push_back({first, -1});
            first->setVisible(false);
        }
        if (row_h_ <= 0) {
            log_line("Scene: the list's row template has no height");
            row_h_ = 1;
        }
    }
    // Tall enough for rows not made too: 100 rows of 40 give 4000.
    if (QQuickItem* a = area_.item()) a->setHeight(count_ * row_h_);
    if (QQuickItem* v = view_.item()) v->setProperty("contentY", 0.0);
    // Needed although contentY is bound: its signal comes only when the value changes, and the
    // view may already be at 0.
    update();
}

double RowWindow::max_scroll() const {
    QQuickItem* v = view_.item();
    // 10 rows of 40 in a view of 300 can scroll by 100; a list shorter than the view gives 0,
    // which keeps the clamp in scroll_to() valid.
    return v ? std::max(0.0, count_ * row_h_ - v->height()) : 0.0;
}

void RowWindow::scroll_to(double y) {
    if (QQuickItem* v = view_.item()) v->setProperty("contentY", std::clamp(y, 0.0, max_scroll()));
}

void RowWindow::update() {
    QQuickItem* v = view_.item();
    if (!v || !area_.item()) return;
    // Must come first, as the code below uses s.item without testing it.
    std::erase_if(pool_, [](const Slot& s) { return s.item.isNull(); });
    int first = 0, last = 0;
    if (count_ > 0 && row_h_ > 0) {
        const double y = std::max(0.0, v->property("contentY").toDouble());
        const double h = std::max(0.0, v->height());
        // With rows of 40, a scroll of 100 and a view of 200, first is 2 and last is 8, one past
        // the end, so rows 2 to 7 show, the partly visible ones included. At least one row is kept
        // even for a view of no height.
        first = std::clamp(static_cast<int>(std::floor(y / row_h_)), 0, count_ - 1);
        last = std::clamp(static_cast<int>(std::ceil((y + h) / row_h_)), first + 1, count_);
    }
    // Rows still in view keep their place; the others are free to take the positions that came in.
    order_.clear();
    for (Slot& s : pool_) {
        if (s.pos >= first && s.pos < last) continue;
        if (s.pos >= 0) s.pos = -1;
    }
    auto free_slot = pool_.begin();
    for (int p = first; p < last; ++p) {
        const bool held = std::any_of(pool_.begin(), pool_.end(), [p](const Slot& s) { return s.pos == p; });
        if (held) continue;
        while (free_slot != pool_.end() && free_slot->pos >= 0) ++free_slot;
        Slot* slot = nullptr;
        if (free_slot != pool_.end()) {
            slot = &*free_slot;
        } else {
            QQuickItem* item = make();
            // If no row can be made, the remaining positions stay empty and those already placed
            // are still shown.
            if (!item) break;
            const auto at = free_slot - pool_.begin();
            pool_.push_back({item, -1});
            free_slot = pool_.begin() + at;  // the vector may have moved
            slot = &pool_.back();
        }
        slot->pos = p;
        slot->item->setY(p * row_h_);
        slot->item->setVisible(true);
        if (on_fill) on_fill(slot->item, p);
    }
    // Pointers into pool_ are collected only now, when it has stopped growing; an earlier
    // push_back could have left them dangling.
    for (Slot& s : pool_) {
        if (s.pos < 0) s.item->setVisible(false);
        else order_.push_back(&s);
    }
    // Shown rows in the area's child order as on screen, so "the first row" is the top one.
    std::sort(order_.begin(), order_.end(), [](const Slot* a, const Slot* b) { return a->pos < b->pos; });
    for (size_t i = 1; i < order_.size(); ++i) order_[i]->item->stackAfter(order_[i - 1]->item);
}

std::vector<std::pair<QQuickItem*, int>> RowWindow::rows() const {
    std::vector<std::pair<QQuickItem*, int>> out;
    for (const Slot& s : pool_)
        if (s.item && s.pos >= 0) out.emplace_back(s.item.data(), s.pos);
    // The pool is in order of making, not of position, once rows have been reused.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}
