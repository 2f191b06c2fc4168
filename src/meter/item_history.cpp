/*
 * Ties a history row's elements to its fields and forwards its three buttons to the history. The
 * actions read the index and coordinates at the moment of the tap, so a reused row acts on the
 * entry it was last filled with.
 */
#include "meter/item_history.h"

#include "meter/history.h"
#include "platform/binder.h"

void Item_history::bind(Binder& r) {
    background = r.itself<Surface>("(the row)");
    txt_title = r.get<Text>("txt_title");
    txt_tip = r.get<Text>("txt_tip");
    txt_fare = r.get<Text>("txt_fare");
    txt_km = r.get<Text>("txt_km");
    txt_text_btn_print = r.get<Text>("txt_text_btn_print");
    txt_text_btn_view = r.get<Text>("txt_text_btn_view");
    txt_text_btn_distance = r.get<Text>("txt_text_btn_distance");
    btn_distance = r.get<Button>("btn_distance");
    btn_print = r.get<Button>("click");
    btn_view = r.get<Button>("quick_view");
    history_ = r.component<History>("App", "Item_history");
    btn_print.on_click(*this, [this] { click(); });
    btn_view.on_click(*this, [this] { quick_view(); });
    btn_distance.on_click(*this, [this] { show_distance(); });
}

void Item_history::click() {
    if (history_) history_->print_item(index);
}

void Item_history::quick_view() {
    if (history_) history_->quick_view_item(index);
}

void Item_history::show_distance() {
    // Latitude goes first here, while History::add takes longitude first; four plain floats would
    // let a swap compile unnoticed.
    if (history_) history_->open_route(p_lat_start, p_lon_start, p_lat_end, p_lon_end);
}
