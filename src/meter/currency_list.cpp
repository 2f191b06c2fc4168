/*
 * Lets the driver choose the currency shown beside the fare and on the settings screen. A request
 * through the host brings back a JSON list, which is parsed into entries and held in shown_, from
 * which the list box fills its rows as they scroll into view. Picking a row stores its code and
 * symbol in the preferences, then updates the held choice and the labels. At load the stored
 * choice is read back, with the US dollar as the default.
 */
#include "meter/currency_list.h"

#include <memory>

#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/item_currency.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/culture.h"

// Text that does not parse, or is not an array, gives no entries. If the second of three elements
// lacks a symbol, the first is still returned, but complete is not set.
Currency_answer parse_currency_list(std::string_view s_data) {
    Currency_answer out;
    const std::optional<json::Value> j = json::parse(s_data, "Currency list");
    if (!j || !j->is_array()) return out;
    for (const json::Value& e : *j) {
        // Each element an object whose "code" and "symbol" have a text form; the rows stop at the first
        // that is not.
        auto c = json::member_text(e, "code");
        auto s = json::member_text(e, "symbol");
        if (!c || !s) return out;
        out.entries.push_back({std::move(*c), std::move(*s)});
    }
    // Reached only when the loop has passed the last element, so an empty array also counts as
    // complete.
    out.complete = true;
    return out;
}

Currency_list::Currency_list(Services& services, SceneObject& self)
    : Component(&services.loop), services_(services), self_(self), sound_click_(services.sounds.make("click")) {}

Bramik& Currency_list::host() const { return *host_; }

void Currency_list::bind(Binder& b) {
    b.own_keys(services_.prefs.owners(), "Currency_list", {{"name_currency"}, {"symbol_currency"}});
    host_ = b.component<Bramik>("Bramik", "Currency_list");
    icon_Currency = asset_picture("icon_currency");
    // On the settings screen, made when first shown: the choice shown there from then on.
    b.lazy(*this, "panel_setting", [this](Binder& screen) {
        txt_icon_setting_currency = screen.get<Text>("txt_icon_setting_currency");
        // Before on_load has run, the held symbol is not yet the stored one, so the label is left
        // alone and show_choice sets it later.
        if (loaded_) txt_icon_setting_currency.set_text(sel_symbol_currency);
    });
    txt_icon_fare_currency_symbol = b.get<Text>("txt_icon_fare_currency_symbol");
    txt_icon_fare_currency_name = b.get<Text>("txt_icon_fare_currency_name");
    rows_ = b.rows<Item_currency>("item_currency");
    item_currency = rows_.tmpl();
}

void Currency_list::on_load() {
    sel_name_currency = services_.prefs.get_string("name_currency", "USD");
    sel_symbol_currency = services_.prefs.get_string("symbol_currency", "$");
    loaded_ = true;
    // The settings screen shows the stored symbol from the start too, not the scene's "$".
    show_choice();
}

void Currency_list::show_choice() const {
    txt_icon_setting_currency.set_text(sel_symbol_currency);
    txt_icon_fare_currency_name.set_text(sel_name_currency);
    txt_icon_fare_currency_symbol.set_text(sel_symbol_currency);
}

void Currency_list::show_list_Currency() {
    Bramik& b = host();
    b.send(b.frm_act("get_list_currency"), ActionText(*this, [this](const std::string& s_data) { after_show_list_Currency(s_data); }));
}

void Currency_list::after_show_list_Currency(const std::string& s_data) {
    Bramik& b = host();
    b.show_list_box(tr_text(services_.prefs, "currency_unit", "Currency unit"), icon_Currency);
    Currency_answer answer = parse_currency_list(s_data);
    // Rows parsed before a bad element are still offered, since complete is not consulted here;
    // entries past kMaxRows are dropped.
    if (answer.entries.size() > kMaxRows) answer.entries.resize(kMaxRows);
    // Must be in place before the box asks for rows, because fill_row looks entries up here by
    // position.
    shown_ = std::move(answer.entries);
    // Rows for the part in view only, filled again as the list scrolls.
    b.show_box_rows(static_cast<int>(shown_.size()), rows_.tmpl(),
                    ActionRowMade(*this, [this](const Element& item) { rows_.attach(item); }),
                    ActionRowFill(*this, [this](const Element& item, int position) { fill_row(item, position); }));
}

void Currency_list::fill_row(const Element& item, int position) const {
    Item_currency* row = row_of<Item_currency>(item);
    // With three entries, only positions 0 to 2 are filled.
    if (!row || position < 0 || static_cast<std::size_t>(position) >= shown_.size()) return;
    const Currency_entry& e = shown_[static_cast<std::size_t>(position)];
    row->txt_name_currency.set_text(e.code);
    row->txt_symbol_currency.set_text(e.symbol);
}

void Currency_list::select_Currency(const Item_currency& item_c) {
    // The choice is taken from the row's own texts, so what is stored is what the row displayed.
    const std::string code = item_c.txt_name_currency.text();
    const std::string symbol = item_c.txt_symbol_currency.text();
    {
        // Both keys land together, or neither does and the choice stays as it was.
        Prefs& prefs = services_.prefs;
        Prefs::Transaction tx(prefs);
        Prefs::Result r = prefs.set_string("name_currency", code);
        if (r) r = prefs.set_string("symbol_currency", symbol);
        if (r) r = tx.commit();
        // On failure the box stays open and the labels keep the former choice.
        if (!r) {
            log_line("Currency: the choice could not be stored: " + r.error());
            return;
        }
    }
    // Changed only after the commit, so the labels never run ahead of the store.
    sel_name_currency = code;
    sel_symbol_currency = symbol;
    show_choice();
    if (sound_click_) sound_click_->play();
    host().close();
}
