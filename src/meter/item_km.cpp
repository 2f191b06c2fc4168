/*
 * Binds the rows of the tier screen and turns their taps into calls on the tier list, with the
 * row's type choosing the form to open. The list fills in type and index after binding, and the
 * taps read them when they happen.
 */
#include "meter/item_km.h"

#include "meter/km_list.h"
#include "platform/binder.h"

void Item_km::bind(Binder& r) {
    txt_title = r.get<Text>("txt_title");
    txt_tip = r.get<Text>("txt_tip");
    icon = r.get<ImageElement>("icon");
    btn_delete = r.get<Button>("btn_delete");
    obj_check_point = r.get<Element>("obj_check_point");
    txt_label_del = r.get<Text>("txt_label_del");
    txt_label_edit = r.get<Text>("txt_label_edit");
    btn_click = r.get<Button>("click");
    btn_edit = r.get<Button>("edit");
    anim_row = r.animation("anim_row");
    list_ = r.component<Km_list>("App", "Item_km");
    btn_click.on_click(*this, [this] { click(); });
    btn_edit.on_click(*this, [this] { edit(); });
    btn_delete.on_click(*this, [this] { delete_row(); });
}

// Binds just the title, tip and button; the inherited click() then takes case 0, since the
// constructor set the type.
void Item_km_add::bind(Binder& r) {
    txt_title = r.get<Text>("txt_title");
    txt_tip = r.get<Text>("txt_tip");
    btn_click = r.get<Button>("click");
    list_ = r.component<Km_list>("App", "Item_km_add");
    btn_click.on_click(*this, [this] { click(); });
}

void Item_km::click() {
    Km_list* k = list_;
    if (!k) return;
    switch (type) {
        case 0:
            k->show_panel_add_km();
            k->play_click();
            break;
        case 1: edit(); break;
        // No click sound is asked for here because this form plays it itself, unlike
        // show_panel_add_km.
        case 2: k->show_panel_add_km_price_default(); break;
        default: break;
    }
}

void Item_km::edit() {
    Km_list* k = list_;
    if (!k) return;
    // The default-price row is given no slot: its index stays 0, which show_edit_km would take for
    // the tier in slot 0.
    if (type == 2) k->show_panel_add_km_price_default();
    else k->show_edit_km(index);
    k->play_click();
}

void Item_km::delete_row() {
    Km_list* k = list_;
    if (!k) return;
    k->play_click();
    k->ask_delete_km(index);  // on yes the list is made again: this row's item goes
}
