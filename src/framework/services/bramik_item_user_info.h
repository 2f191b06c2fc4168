#pragma once
// A row of the account view: a field's icon, title and value, or one of the function rows of one's own
// account (its tip and name). A tap runs the row's action, or opens the value as its kind says (an
// e-mail, a link, a telephone number, an address on the map).
#include <string>

#include "platform/binder.h"
#include "platform/lifetime.h"
#include "platform/ui/widgets.h"

class Bramik;
class Bramik_account;

class Bramik_item_user_info : public Lifetime {
public:
    void bind(Binder& row);

    ImageElement img_icon;
    Text txt_title;
    Text txt_value;
    ImageElement img_bg;  // the row's own background, coloured for a function row
    std::string type;
    std::string act;

    // Shows the English text of the option at index `s_val` of the JSON array text `s_data`; nothing when
    // `s_val` is not an index of it.
    void set_val_en(const std::string& s_data, const std::string& s_val);
    void click();

private:
    Bound<Bramik> host_;
    Bound<Bramik_account> account_;
};

// The link a view row of kind `type` opens for `value`, or an empty text when that kind opens none.
// `map_web` is the web map's address (the address kind opens its search for the value).
std::string user_field_link(const std::string& type, const std::string& value, const std::string& map_web);
