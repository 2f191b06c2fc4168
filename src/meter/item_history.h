#pragma once
// One row of the history screen. Rows are reused as the list scrolls: each time a row shows another
// entry, the history fills these fields again.
#include <cstdint>

#include "platform/lifetime.h"
#include "platform/binder.h"
#include "platform/ui/widgets.h"

class Binder;
class History;

// Its buttons' actions die with it.
class Item_history : public Lifetime {
public:
    // Binds the row's named elements, its buttons and the history it reports to (Binder::rows).
    void bind(Binder& row);

    Surface background;  // the row itself
    Text txt_title;  // the running time
    Text txt_tip;    // the date and time of the stop
    Text txt_fare;   // the total, as the invoice has it
    Text txt_km;     // the distance
    Text txt_text_btn_print;
    Text txt_text_btn_view;
    Text txt_text_btn_distance;
    Button btn_distance;
    Button btn_print;
    Button btn_view;
    std::int32_t index = 0;  // the entry number
    float p_lat_start = 0;
    float p_lon_start = 0;
    float p_lat_end = 0;
    float p_lon_end = 0;

    void click();         // prints the row's entry
    void quick_view();    // shows its invoice
    void show_distance(); // opens its route

private:
    Bound<History> history_;
};
