#pragma once
// One row of the currency list: a code and a symbol; a tap chooses it.
#include "platform/lifetime.h"
#include "platform/binder.h"
#include "platform/ui/widgets.h"

class Binder;
class Currency_list;

// The row's taps are tied to the row: they do nothing once it is gone.
class Item_currency : public Lifetime {
public:
    // Binds the row's texts and the list it reports to; the row is itself the `click` button, whose tap
    // runs click().
    void bind(Binder& row);

    Text txt_name_currency;
    Text txt_symbol_currency;

    void click() const;

private:
    Bound<Currency_list> list_;
};
