#pragma once
// One row of the currency list: a code and a symbol; a tap chooses it.
#include "platform/lifetime.h"
#include "platform/ui/widgets.h"

// The row's taps are tied to the row: they do nothing once it is gone.
class Item_currency : public Lifetime {
public:
    // Takes its elements from the row's item; a tap on the row's `click` button runs click().
    explicit Item_currency(const Element& row);

    Text txt_name_currency;
    Text txt_symbol_currency;

    void click() const;
};
