#pragma once
// One row of the tier screen: the add row, a tier row or the default-price row. It lives and dies with
// its scene item and reaches the tier list through the scene object "App".
#include <cstdint>

#include "platform/lifetime.h"
#include "platform/binder.h"
#include "platform/ui/widgets.h"

class Binder;
class Km_list;

// Its buttons' actions die with it.
class Item_km : public Lifetime {
public:
    // Binds the row's named elements, its buttons and the tier list it reports to (Binder::rows).
    void bind(Binder& row);

    Text txt_title;
    Text txt_tip;
    std::int32_t type = 1;  // 0 the add row, 1 a tier row, 2 the default-price row
    std::int32_t index = 0;  // the tier's storage slot
    ImageElement icon;
    Button btn_delete;
    Element obj_check_point;  // shown on reached tiers
    Text txt_label_del;
    Text txt_label_edit;
    Button btn_click;  // the row itself
    Button btn_edit;
    Animation anim_row;  // runs on reached tiers

    void click();
    void edit();
    void delete_row();  // the row's `delete` (a C++ keyword)

protected:
    Bound<Km_list> list_;
};

// The add row: a title, a tip and the row's button.
class Item_km_add : public Item_km {
public:
    Item_km_add() { type = 0; }
    void bind(Binder& row);
};
