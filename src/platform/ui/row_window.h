#pragma once
// A long list in a scroll view whose rows exist only while they are in view. The rows come from one
// template and are all of its height; as the view moves, rows that left it are filled again for the
// positions that came into it, and the shown rows sit under the area in the order they are shown, so
// the first shown row is the area's first shown child. Opening a list of any length therefore makes
// only a screenful of rows, and scrolling makes none once the screen is full.
//
// The area may sit below other content of the view (a screen's fixed first rows): the rows follow the
// area wherever it is laid out. Rows are `spacing` apart when the area has that property (as a Column).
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
    // `row` is the template of every row (a shared area, such as the list box, gives it with each show).
    void bind(ScrollView view, Container area, Template row = {});

    // Called once for every row made (to attach its C++ row), and every time a row is given a
    // position (0 is the top of the list) to show.
    std::function<void(const Element& row)> on_make;
    std::function<void(const Element& row, int position)> on_fill;

    // Shows a list of `count` rows from its top (or, with `from_top` false, where the view is, as after
    // an edit of the list). Anything else the area held is gone; rows made before are filled again.
    void show(int count, bool from_top = true);
    // The same with rows of another template (the area's earlier rows and their height are forgotten).
    void show(int count, const Template& row);
    // Destroys every row and whatever else the area holds; the list is empty.
    void reset();
    // Places the rows for the view's current scroll position; runs by itself when the view moves.
    void update();
    // Scrolls so that content offset `y` (pixels from the top, kept within the list) is at the top.
    void scroll_to(double y);
    double max_scroll() const;

    int count() const { return count_; }
    double row_height() const { return row_h_; }
    // The distance from one row's top to the next one's.
    double pitch() const { return row_h_ + gap_; }
    // The shown rows, top to bottom, with their positions.
    std::vector<std::pair<Element, int>> rows() const;
    // Where a row sits in the list's content, in pixels from the top of the area.
    double y_of(const Element& row) const;
    // Rows made since bind (shown or kept for reuse).
    int made() const { return made_; }

private:
    struct Slot {
        Element item;
        int pos = -1;
    };
    Element make();
    void forget_gone();
    double area_top() const;  // the area's offset in the view's content
    void lay_out_above() const;

    ScrollView view_;
    Container area_;
    Template row_;
    int count_ = 0;
    double row_h_ = 0;
    double gap_ = 0;
    int made_ = 0;
    std::vector<Slot> pool_;
    std::vector<Slot*> order_;  // scratch, kept to avoid allocating on every scroll step
};
