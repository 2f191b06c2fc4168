#pragma once
// The currency in which fares are shown: the chosen code and symbol, stored on the phone and shown
// beside the fare and on the settings screen, and the list to choose from, fetched from the server.
#include <memory>

#include "meter/item_currency.h"
#include "platform/binder.h"
#include "platform/sound.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binder.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/container.h"
#include "platform/ui/widgets.h"

class Bramik;
class Item_currency;

// One element of the server's currency list, in its text form.
struct Currency_entry {
    std::string code, symbol;
};

// The elements of a "get_list_currency" answer up to the first one that is not an object with a
// "code" and a "symbol" text (a string, number or true/false); `complete` is false when the answer was
// not a JSON array or stopped at such an element.
struct Currency_answer {
    std::vector<Currency_entry> entries;
    bool complete = false;
};
Currency_answer parse_currency_list(std::string_view s_data);

class Currency_list : public Component {
public:
    Currency_list(Services& services, SceneObject& self);

    // More rows than there are currencies in the world is a broken answer; the box stops there rather
    // than freezing the phone.
    static constexpr std::size_t kMaxRows = 1000;

    // Scene wiring, in declared order.
    PictureRef icon_Currency;
    Text txt_icon_setting_currency;  // on the settings screen: bound when that is made
    Text txt_icon_fare_currency_symbol;
    Text txt_icon_fare_currency_name;
    Template item_currency;
    std::string sel_name_currency;
    std::string sel_symbol_currency;

    // Takes its elements and its row template from the scene.
    void bind(Binder& b) override;

    void on_load();
    void show_list_Currency();
    void select_Currency(const Item_currency& item_c);
    const std::string& get_cur_name_currency() const { return sel_name_currency; }
    const std::string& get_cur_symbol_currency() const { return sel_symbol_currency; }

private:
    void after_show_list_Currency(const std::string& s_data);
    void fill_row(const Element& item, int position) const;
    void show_choice() const;
    Bramik& host() const;

    Services& services_;
    SceneObject& self_;
    Bound<Bramik> host_;
    Rows<Item_currency> rows_;
    bool loaded_ = false;  // on_load has read the choice (the settings screen shows the scene's "$" before)
    std::vector<Currency_entry> shown_;  // what the open list shows, top to bottom (rows exist only for those in view)
    std::unique_ptr<Sound> sound_click_;  // the meter's click, played on a choice
};
