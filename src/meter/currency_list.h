#pragma once
// The chosen currency: stored code and symbol, shown beside the fare. Choosing from the server's list
// arrives with the server channel.
#include <string>

#include "platform/frame_loop.h"
#include "platform/binder.h"
#include "platform/prefs.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/widgets.h"

class Currency_list : public Component {
public:
    Currency_list(Services& services, SceneObject& /*self*/) : Component(&services.loop), prefs_(services.prefs) {}
    void bind(Binder& b) override {
        txt_icon_setting_currency = b.get<Text>("txt_icon_setting_currency");
        txt_icon_fare_currency_symbol = b.get<Text>("txt_icon_fare_currency_symbol");
        txt_icon_fare_currency_name = b.get<Text>("txt_icon_fare_currency_name");
    }

    Text txt_icon_setting_currency;
    Text txt_icon_fare_currency_symbol;
    Text txt_icon_fare_currency_name;
    std::string sel_name_currency;
    std::string sel_symbol_currency;

    void on_load() {
        sel_name_currency = prefs_.get_string("name_currency", "USD");
        sel_symbol_currency = prefs_.get_string("symbol_currency", "$");
        txt_icon_fare_currency_name.set_text(sel_name_currency);
        txt_icon_fare_currency_symbol.set_text(sel_symbol_currency);
    }
    const std::string& get_cur_name_currency() const { return sel_name_currency; }
    const std::string& get_cur_symbol_currency() const { return sel_symbol_currency; }

private:
    Prefs& prefs_;
};
