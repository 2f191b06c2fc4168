#pragma once
// One row of the currency list: a code and a symbol; a tap chooses it.
#include <QQuickItem>

#include "platform/ui/widgets.h"

class Item_currency {
public:
    // Takes its elements from the row's item; a tap on the row's `click` button runs click().
    explicit Item_currency(QQuickItem* row);

    Text txt_name_currency;
    Text txt_symbol_currency;

    void click() const;
};
