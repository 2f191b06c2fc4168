#pragma once
// Reads a long list whose rows exist only while in view (RowWindow) from top to bottom, as a person
// scrolling it sees it: the view moves a screenful at a time and each position is read from the row
// shown for it. A position that no shown row holds is a failure of the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/row_window.h"

// The rows in view, top to bottom.
inline std::vector<Element> shown_rows(const RowWindow& w) {
    std::vector<Element> out;
    for (const auto& [row, position] : w.rows()) out.push_back(row);
    return out;
}

template <class F>
auto walk_rows(RowWindow& w, F read) -> std::vector<decltype(read(Element{}))> {
    using T = decltype(read(Element{}));
    std::map<int, T> seen;
    double y = 0;
    for (;;) {
        w.scroll_to(y);
        for (const auto& [row, position] : w.rows()) seen.try_emplace(position, read(row));
        if (y >= w.max_scroll() || w.row_height() <= 0) break;
        y = std::min(w.max_scroll(), y + w.row_height() * 4);
    }
    w.scroll_to(0);
    std::vector<T> out;
    for (int p = 0; p < w.count(); ++p) {
        const auto it = seen.find(p);
        if (it == seen.end()) {
            ADD_FAILURE() << "no row was shown for position " << p << " of " << w.count();
            continue;
        }
        out.push_back(it->second);
    }
    return out;
}
