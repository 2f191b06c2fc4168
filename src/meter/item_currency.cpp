#include "meter/item_currency.h"

#include "meter/currency_list.h"
#include "platform/scene_object.h"

Item_currency::Item_currency(const Element& row)
    : txt_name_currency(row.find("txt_name_currency")), txt_symbol_currency(row.find("txt_symbol_currency")) {
    // The row may be the button itself or hold it.
    Button button(row.name() == "click" ? row : row.find("click"));
    button.on_click(*this, [this] { click(); });
}

void Item_currency::click() const {
    // Rows reach the list through the scene object they share with the meter.
    if (auto* list = SceneObject::find_component<Currency_list>("App")) list->select_Currency(*this);
}
