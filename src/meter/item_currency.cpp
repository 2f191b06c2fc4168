#include "meter/item_currency.h"

#include "meter/currency_list.h"
#include "platform/scene_object.h"

Item_currency::Item_currency(QQuickItem* row)
    : txt_name_currency(find_item(row, "txt_name_currency")), txt_symbol_currency(find_item(row, "txt_symbol_currency")) {
    // The row may be the button itself or hold it.
    Button button(row && row->objectName() == QStringLiteral("click") ? row : find_item(row, "click"));
    button.on_click(*this, [this] { click(); });
}

void Item_currency::click() const {
    // Rows reach the list through the scene object they share with the meter.
    if (auto* list = SceneObject::find_component<Currency_list>("App")) list->select_Currency(*this);
}
