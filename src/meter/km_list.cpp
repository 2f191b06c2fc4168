#include "meter/km_list.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/currency_list.h"
#include "meter/item_km.h"
#include "meter/price_rule.h"
#include "platform/log.h"
#include "platform/image.h"
#include "platform/culture.h"

namespace {
std::string slot_key(const char* prefix, int n) { return prefix + std::to_string(n); }
constexpr const char* kPrice = "km_item_price_";
constexpr const char* kDistance = "km_item_distance_";

bool is_blank(std::string_view s) {
    for (char ch : s)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\f' && ch != '\v') return false;
    return true;
}
}  // namespace

Km_list::Km_list(Services& services, SceneObject& self)
    : Component(&services.loop), services_(services), self_(self) {}

App* Km_list::app() const { return app_; }
Bramik* Km_list::bramik() const { return bramik_; }
std::string Km_list::tr(std::string_view key, std::string_view english) const {
    return tr_text(services_.prefs, key, english);
}
std::string Km_list::symbol() const {
    const Currency_list* c = currency_;
    return c ? c->sel_symbol_currency : std::string("$");
}
void Km_list::play_click() const {
    if (App* a = app()) a->play_click();
}
void Km_list::msg(const std::string& text, Msg_Icon icon) const {
    if (Bramik* b = bramik()) b->show_msg(tr("price_per_km", "Price per kilometer"), text, icon);
}

void Km_list::bind(Binder& b) {
    b.own_keys(services_.prefs.owners(), "Km_list", {{"leng_km"}, numbered_key(kPrice), numbered_key(kDistance)});
    app_ = b.component<App>("App", "Km_list");
    bramik_ = b.component<Bramik>("Bramik", "Km_list");
    currency_ = b.component<Currency_list>("App", "Km_list");
    // The rows' templates are checked now; the screen is made when first shown, and the screen is
    // filled each time it opens.
    rows_km_ = b.rows<Item_km>("obj_item_km");
    rows_km_add_ = b.rows<Item_km_add, Item_km>("obj_item_km_add");
    obj_item_km = rows_km_.tmpl();
    obj_item_km_add = rows_km_add_.tmpl();
    sp_icon_km_default = asset_picture("icon_currency");
    tier_rows_.on_make = [this](const Element& row) { rows_km_.attach(row); };
    tier_rows_.on_fill = [this](const Element& row, int position) { fill_tier_row(row, position); };
    panel_km = b.lazy(*this, "panel_km", [this](Binder& screen) {
        panel_km_body_add = screen.get<Panel>("panel_km_body_add");
        panel_km_body_list = screen.get<Panel>("panel_km_body_list");
        area_km_body_list = screen.get<Container>("area_km_body_list");
        area_km_rows = screen.get<Container>("area_km_rows");
        scroll_km = screen.get<ScrollView>("scroll_km");
        tier_rows_.bind(scroll_km, area_km_rows, obj_item_km);
        inp_km_price = screen.get<InputField>("inp_km_price");
        inp_km_distance = screen.get<InputField>("inp_km_distance");
        panel_km_add_distance = screen.get<Panel>("panel_km_add_distance");
        // The form's "0" and a tier's values are real text: a tap selects them, so typing replaces them.
        inp_km_price.select_on_focus();
        inp_km_distance.select_on_focus();
        screen.get<Button>("btn_close_list_km").on_click(*this, [this] { btn_close_list_km(); });
        screen.get<Button>("btn_add_km").on_click(*this, [this] { btn_add_km(); });
        screen.get<Button>("btn_close_km_add").on_click(*this, [this] { btn_close_km_add(); });
    });

    b.get<Button>("btn_show_list_km").on_click(*this, [this] { btn_show_list_km(); });
}

void Km_list::load() {
    leng_km = services_.prefs.get_int("leng_km", 0);
    // A count below the stored slots (a tampered or damaged store) would hide tiers and let a new one
    // write over a stored one: the next slot is past every stored price.
    if (const std::optional<std::int32_t> top = services_.prefs.max_number(kPrice)) leng_km = std::max(leng_km, *top + 1);
    leng_km = std::max(leng_km, 0);
    panel_km.set_active(false);
    panel_km_body_add.set_active(false);
    panel_km_body_list.set_active(true);
    rebuild_list();
}

void Km_list::rebuild_list() {
    // The tier in force is a position in the list; it follows its slot, so a deletion before it
    // neither moves it onto another tier nor past the end. A deleted tier in force leaves none.
    const int slot_in_force = index_point_check >= 0 && index_point_check < static_cast<int>(list_val_km.size())
                                  ? list_val_km[static_cast<size_t>(index_point_check)].slot
                                  : -1;
    const bool had = index_point_check >= 0;
    list_val_km.clear();
    const Prefs& p = services_.prefs;
    // Only the slots that exist are read, all at once by one query over the store's keys for the prices
    // and one for the distances: a slot stored far out, or a count far past the slots (a tampered
    // store), costs nothing at start-up, and thousands of tiers open the screen at once.
    const auto prices = p.numbered_values(kPrice);
    const auto distances = p.numbered_values(kDistance);
    auto distance = distances.begin();
    for (const auto& [n, stored] : prices) {
        if (n >= leng_km) break;
        // Of another type, as an absent key reads: no tier.
        const float* held = std::get_if<float>(&stored);
        const float price = held ? *held : 0.0f;
        if (price == 0.0f) continue;  // an empty (deleted) slot
        if (!usable_price(price)) {
            // Written by an older version or by hand: a tier the form would refuse is not charged.
            log_line("Tiers: the price " + services_.culture.general(price) + " of slot " + std::to_string(n) +
                     " is not usable; the tier is left out");
            continue;
        }
        while (distance != distances.end() && distance->first < n) ++distance;
        const std::int32_t* km = distance != distances.end() && distance->first == n ? std::get_if<std::int32_t>(&distance->second) : nullptr;
        list_val_km.push_back({km ? *km : 0, price, false, n});
    }
    if (!had) return;
    index_point_check = -1;
    for (size_t i = 0; i < list_val_km.size(); ++i)
        if (list_val_km[i].slot == slot_in_force) index_point_check = static_cast<int>(i);
}

float Km_list::get_price_by_km(float km) {
    const bool in_force = index_point_check >= 0 && index_point_check < static_cast<int>(list_val_km.size());
    const float fallback = in_force ? list_val_km[static_cast<size_t>(index_point_check)].price
                                    : stored_default_price(services_.prefs);
    // One newly reached tier per call, in list order (the order they were added).
    for (size_t i = 0; i < list_val_km.size(); ++i) {
        val_km& t = list_val_km[i];
        if (km >= static_cast<float>(t.km) && !t.is_check) {
            index_point_check = static_cast<int>(i);
            t.is_check = true;
            return t.price;
        }
    }
    return fallback;
}

std::string Km_list::reached_slots() const {
    std::string out;
    for (const val_km& t : list_val_km)
        if (t.is_check) out += (out.empty() ? "" : ",") + std::to_string(t.slot);
    return out;
}

std::int32_t Km_list::slot_in_force() const {
    const bool in_force = index_point_check >= 0 && index_point_check < static_cast<int>(list_val_km.size());
    return in_force ? list_val_km[static_cast<size_t>(index_point_check)].slot : -1;
}

void Km_list::restore_reached(std::string_view slots, std::int32_t in_force) {
    reset_list_km();
    const std::string text(slots);
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(',', at), text.size());
        std::int32_t slot = -1;
        const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, slot);
        for (val_km& t : list_val_km)
            if (ec == std::errc() && ptr == text.data() + end && t.slot == slot) t.is_check = true;
        at = end + 1;
    }
    for (size_t i = 0; i < list_val_km.size(); ++i)
        if (list_val_km[i].slot == in_force) index_point_check = static_cast<int>(i);
}

template <class R, class As>
Item_km* Km_list::make_row(const Rows<R, As>& rows) {
    return rows.add(area_km_body_list);
}

void Km_list::btn_show_list_km() {
    play_click();
    show_list(true);
}

void Km_list::show_list(bool from_top) {
    panel_km.make();
    if (Bramik* b = bramik()) b->clear_contain(area_km_body_list);
    const Culture& c = services_.culture;
    const std::string sym = symbol();

    if (Item_km* add = make_row(rows_km_add_)) {
        add->type = 0;
        add->txt_title.set_text(tr("km_price_add", "Add promotional price corresponding to the distance"));
        add->txt_tip.set_text(tr("km_price_add_tip", "Click here to add promotional prices by route"));
    }
    if (Item_km* def = make_row(rows_km_)) {
        def->type = 2;
        def->txt_title.set_text(tr("km_price_default", "Default price of each route when not specifically set"));
        def->txt_tip.set_text(c.general(stored_default_price(services_.prefs)) + " " + sym);
        def->icon.set_picture(sp_icon_km_default);
        def->btn_delete.set_active(false);
        def->txt_label_edit.set_text(tr("edit", "Edit"));
        def->obj_check_point.set_active(false);
        def->anim_row.set_running(false);
    }

    rebuild_list();
    shown_ = {sym, tr("distance", "Distance"), tr("kilometro", "kilometro"), tr("del", "Delete"), tr("edit", "Edit"),
              app() ? app()->get_km() : 0.0f};
    // The tiers' rows for the part in view only, filled again as the list scrolls.
    tier_rows_.show(static_cast<int>(list_val_km.size()), from_top);

    if (App* a = app()) a->panel_main.set_active(false);
    panel_km_body_list.set_active(true);
    panel_km_body_add.set_active(false);
    panel_km.set_active(true);
}

void Km_list::fill_tier_row(const Element& item, int position) {
    Item_km* row = row_of<Item_km>(item);
    if (!row || position < 0 || static_cast<std::size_t>(position) >= list_val_km.size()) return;
    const val_km& t = list_val_km[static_cast<std::size_t>(position)];
    row->type = 1;
    row->index = t.slot;
    row->txt_tip.set_text(services_.culture.general(t.price) + " " + shown_.symbol);
    row->txt_title.set_text(shown_.distance + " >= " + isolated_in(shown_.distance + shown_.unit, std::to_string(t.km)) +
                            " " + shown_.unit);
    row->txt_label_del.set_text(shown_.del);
    row->txt_label_edit.set_text(shown_.edit);
    // Every tier the trip has reached is marked, whether or not it is the one in force.
    const bool reached = shown_.km_now >= static_cast<float>(t.km);
    row->obj_check_point.set_active(reached);
    row->anim_row.set_running(reached);
}

void Km_list::btn_close_list_km() {
    blur_fields();
    if (App* a = app()) {
        a->panel_main.set_active(true);
        a->play_click();
    }
    panel_km.set_active(false);
}

void Km_list::show_panel_add_km() {
    panel_km.make();
    blur_fields();
    index_edit_km = -1;
    inp_km_distance.set_text("0");
    inp_km_price.set_text("0");
    panel_km_body_list.set_active(false);
    panel_km_body_add.set_active(true);
    panel_km.set_active(true);
    panel_km_add_distance.set_active(true);
}

void Km_list::show_panel_add_km_price_default() {
    panel_km.make();
    blur_fields();
    index_edit_km = -2;
    inp_km_distance.set_text("0");
    inp_km_price.set_text(services_.culture.general(stored_default_price(services_.prefs)));
    panel_km_body_list.set_active(false);
    panel_km_body_add.set_active(true);
    panel_km.set_active(true);
    panel_km_add_distance.set_active(false);
    play_click();
}

void Km_list::show_edit_km(int index_km) {
    panel_km.make();
    blur_fields();
    index_edit_km = index_km;
    panel_km_body_add.set_active(true);
    const Prefs& p = services_.prefs;
    inp_km_distance.set_text(std::to_string(p.get_int(slot_key(kDistance, index_km), 0)));
    inp_km_price.set_text(services_.culture.general(p.get_float(slot_key(kPrice, index_km), 0.0f)));
    panel_km_add_distance.set_active(true);
}

void Km_list::btn_add_km() {
    play_click();
    const Culture& c = services_.culture;
    if (index_edit_km == -2) {
        // The default price follows the one price rule, as in the settings (the meter owns it).
        App* a = app();
        if (a && a->take_default_price(inp_km_price.text()))
            msg(tr("km_price_edit_success", "Promotional price has been successfully updated!"), Msg_Icon::Success);
        return;
    }
    if (!validate_inp_price_distance()) return;
    const auto price = price_from_text(c, inp_km_price.text());
    const auto km = c.parse_int(inp_km_distance.text());
    if (index_edit_km == -1) add_km(*price, *km);
    else update_km(*price, *km);
}

bool Km_list::validate_inp_price_distance() {
    const Culture& c = services_.culture;
    const std::string price_text = inp_km_price.text(), km_text = inp_km_distance.text();
    if (is_blank(price_text) || is_blank(km_text)) {
        msg("Input distance and price must be greater than 0", Msg_Icon::Error);
        return false;
    }
    const auto km = c.parse_int(km_text);
    if (!km || *km <= 0) {
        msg(tr("km_price_error", "Value input error , Distance and price must be greater than 0 !"), Msg_Icon::Error);
        return false;
    }
    // A tier's price follows the rule of every price per kilometre, with its message.
    if (!price_from_text(c, price_text)) {
        msg(price_refused_text(services_.prefs, c), Msg_Icon::Error);
        return false;
    }
    return true;
}

void Km_list::add_km(float price, int km) {
    Prefs& p = services_.prefs;
    if (leng_km == std::numeric_limits<int>::max())
        return not_saved(Prefs::Result::failure("no free slot for another tier"));
    {
        // The tier and the slot count land together, so a failed write never leaves a slot half made.
        Prefs::Transaction tx(p);
        Prefs::Result r = p.set_float(slot_key(kPrice, leng_km), price);
        if (r) r = p.set_int(slot_key(kDistance, leng_km), km);
        if (r) r = p.set_int("leng_km", leng_km + 1);
        if (r) r = tx.commit();
        if (!r) return not_saved(r);
    }
    leng_km += 1;
    msg(tr("km_price_add_success", "Successfully added the corresponding promotional price!"), Msg_Icon::Success);
    play_click();
    show_list(false);  // where the person was in the list
}

void Km_list::update_km(float price, int km) {
    Prefs& p = services_.prefs;
    {
        Prefs::Transaction tx(p);
        Prefs::Result r = p.set_float(slot_key(kPrice, index_edit_km), price);
        if (r) r = p.set_int(slot_key(kDistance, index_edit_km), km);
        if (r) r = tx.commit();
        if (!r) return not_saved(r);
    }
    msg(tr("km_price_edit_success", "Promotional price has been successfully updated!"), Msg_Icon::Success);
    play_click();
    show_list(false);  // where the person was in the list
}

void Km_list::delete_km(int index_km) {
    Prefs& p = services_.prefs;
    {
        Prefs::Transaction tx(p);
        Prefs::Result r = p.delete_key(slot_key(kDistance, index_km));
        if (r) r = p.delete_key(slot_key(kPrice, index_km));
        if (r) r = tx.commit();
        if (!r) return not_saved(r);
    }
    play_click();
    show_list(false);  // where the person was in the list
}

void Km_list::ask_delete_km(int index_km) {
    App* a = app();
    if (!a || !a->bramik) return;
    a->bramik->show_ask(tr("price_per_km", "Price per kilometer"),
                        tr("km_price_delete_ask", "Delete this promotional price?"), tr("del", "Delete"),
                        Action(*this, [this, index_km] {
                            delete_km(index_km);
                            play_click();
                        }),
                        tr("cancel", "Cancel"));
}

void Km_list::not_saved(const Prefs::Result& failed) const {
    // Nothing changed: the store refused the whole group, and the list and the price in force are as
    // they were.
    std::string text = tr("km_price_not_saved", "The price could not be saved on this device: {0}");
    text = put_value(std::move(text), "{0}", failed.error());
    msg(text, Msg_Icon::Error);
}

void Km_list::blur_fields() {
    // A field still focused from the last form would add what is typed to the old text.
    inp_km_price.blur();
    inp_km_distance.blur();
}

void Km_list::btn_close_km_add() {
    blur_fields();
    panel_km_body_add.set_active(false);
    panel_km_body_list.set_active(true);
    play_click();
}
