#pragma once
// A long list in a scroll view whose rows exist only while they are in view. The rows come from one
// template and are all of its height; as the view moves, rows that left it are filled again for the
// positions that came into it, and the shown rows sit under the area in the order they are shown, so
// the first shown row is the area's first shown child. Opening a list of any length therefore makes
// only a screenful of rows, and scrolling makes none once the screen is full.
#include <functional>
#include <utility>
#include <vector>

#include "platform/lifetime.h"
#include "platform/ui/container.h"
#include "platform/ui/widgets.h"

// Its scroll actions die with it, so the scene may outlive the list.
class RowWindow : public Lifetime {
public:
    RowWindow() = default;
    RowWindow(const RowWindow&) = delete;
    RowWindow& operator=(const RowWindow&) = delete;

    // `view` is a Flickable whose content holds `area`; the area's height is set to the whole list's.
    void bind(ScrollView view, Container area, Template row);

    // Called once for every row made (to attach its C++ row), and every time a row is given a
    // position (0 is the top of the list) to show.
    std::function<void(const Element& row)> on_make;
    std::function<void(const Element& row, int position)> on_fill;

    // Shows a list of `count` rows from its top; any rows the area held before are gone.
    void show(int count);
    // Places the rows for the view's current scroll position; runs by itself when the view moves.
    void update();
    // Scrolls so that content offset `y` (pixels from the top, kept within the list) is at the top.
    void scroll_to(double y);
    double max_scroll() const;

    int count() const { return count_; }
    double row_height() const { return row_h_; }
    // The shown rows, top to bottom, with their positions.
    std::vector<std::pair<Element, int>> rows() const;
    // Where a row sits in the list's content, in pixels from the top.
    double y_of(const Element& row) const;
    // Rows made since bind (shown or kept for reuse).
    int made() const { return made_; }

private:
    struct Slot {
        Element item;
        int pos = -1;
    };
    Element make();

    ScrollView view_;
    Container area_;
    Template row_;
    int count_ = 0;
    double row_h_ = 0;
    int made_ = 0;
    std::vector<Slot> pool_;
    std::vector<Slot*> order_;  // scratch, kept to avoid allocating on every scroll step
};
