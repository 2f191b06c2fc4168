/*
 * Connects a currency row's two texts and its tap to the currency list; a tap passes the row
 * itself, if a list is bound.
 */
#include "meter/item_currency.h"

#include "meter/currency_list.h"
#include "platform/binder.h"

void Item_currency::bind(Binder& row) {
    txt_name_currency = row.get<Text>("txt_name_currency");
    txt_symbol_currency = row.get<Text>("txt_symbol_currency");
    list_ = row.component<Currency_list>("App", "Item_currency");
    row.itself<Button>("click").on_click(*this, [this] { click(); });
}

void Item_currency::click() const {
    if (list_) list_->select_Currency(*this);
}
