#include "meter/item_history.h"

#include "meter/app.h"
#include "meter/history.h"
#include "platform/scene_object.h"

Item_history::Item_history(const Element& r) : background(r) {
    txt_title = Text(r.find("txt_title"));
    txt_tip = Text(r.find("txt_tip"));
    txt_text_btn_print = Text(r.find("txt_text_btn_print"));
    txt_text_btn_view = Text(r.find("txt_text_btn_view"));
    txt_text_btn_distance = Text(r.find("txt_text_btn_distance"));
    btn_distance = Button(r.find("btn_distance"));
    btn_print = Button(r.find("click"));
    btn_view = Button(r.find("quick_view"));
    btn_print.on_click(*this, [this] { click(); });
    btn_view.on_click(*this, [this] { quick_view(); });
    btn_distance.on_click(*this, [this] { show_distance(); });
}

History* Item_history::history() {
    App* a = SceneObject::find_component<App>("App");
    return a ? a->history : nullptr;
}

void Item_history::click() {
    if (History* h = history()) h->print_item(index);
}

void Item_history::quick_view() {
    if (History* h = history()) h->quick_view_item(index);
}

void Item_history::show_distance() {
    if (History* h = history()) h->open_route(p_lat_start, p_lon_start, p_lat_end, p_lon_end);
}
