#include "meter/item_km.h"

#include "meter/km_list.h"
#include "platform/scene_object.h"

Item_km::Item_km(const Element& r) {
    txt_title = Text(r.find("txt_title"));
    txt_tip = Text(r.find("txt_tip"));
    icon = ImageElement(r.find("icon"));
    btn_delete = Button(r.find("btn_delete"));
    obj_check_point = Element(r.find("obj_check_point"));
    txt_label_del = Text(r.find("txt_label_del"));
    txt_label_edit = Text(r.find("txt_label_edit"));
    btn_click = Button(r.find("click"));
    btn_edit = Button(r.find("edit"));
    anim_row = Animation(r, "anim_row");
    btn_click.on_click(*this, [this] { click(); });
    btn_edit.on_click(*this, [this] { edit(); });
    btn_delete.on_click(*this, [this] { delete_row(); });
}

Km_list* Item_km::list() { return SceneObject::find_component<Km_list>("App"); }

void Item_km::click() {
    Km_list* k = list();
    if (!k) return;
    switch (type) {
        case 0:
            k->show_panel_add_km();
            k->play_click();
            break;
        case 1: edit(); break;
        case 2: k->show_panel_add_km_price_default(); break;
        default: break;
    }
}

void Item_km::edit() {
    Km_list* k = list();
    if (!k) return;
    if (type == 2) k->show_panel_add_km_price_default();
    else k->show_edit_km(index);
    k->play_click();
}

void Item_km::delete_row() {
    Km_list* k = list();
    if (!k) return;
    k->play_click();
    k->ask_delete_km(index);  // on yes the list is made again: this row's item goes
}
