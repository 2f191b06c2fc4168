#pragma once
// The distance price tiers: from a threshold of whole kilometres on, a promotional price per kilometre
// replaces the default one for the whole trip. The tiers live in numbered storage slots that are never
// renumbered; the tier screen lists them with the default price and edits them; the meter asks which
// price is in force at its distance.
#include "meter/item_km.h"
#include "platform/binder.h"
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/bramik_enums.h"
#include "platform/binder.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/container.h"
#include "platform/ui/row_window.h"
#include "platform/ui/widgets.h"

class App;
class Currency_list;
class Bramik;
class Item_km;

// One tier in memory.
struct val_km {
    std::int32_t km = 0;   // threshold, whole kilometres
    float price = 0;       // price per kilometre from the threshold on
    bool is_check = false;  // put in force since the list was last rebuilt or the last new guest
    int slot = 0;          // the storage slot it was read from
};

class Km_list : public Component {
public:
    Km_list(Services& services, SceneObject& self);

    // Scene wiring.
    Panel panel_km;
    Panel panel_km_body_add;
    Panel panel_km_body_list;
    Template obj_item_km;      // the default-price row and the tier rows
    Template obj_item_km_add;  // the add row
    Container area_km_body_list;  // the add row and the default-price row
    Container area_km_rows;       // the tiers' rows, made for the part in view
    ScrollView scroll_km;
    PictureRef sp_icon_km_default;
    InputField inp_km_price;
    InputField inp_km_distance;
    Panel panel_km_add_distance;

    std::int32_t leng_km = 0;
    std::int32_t index_edit_km = -1;  // -1 a new tier, -2 the default price, otherwise the slot edited
    std::vector<val_km> list_val_km;
    std::int32_t index_point_check = -1;

    void bind(Binder& b) override;

    void load();
    float get_price_by_km(float km);
    // A new guest's trip takes every tier again from its threshold on: none in force, and none marked
    // as used by the trip before (which would leave the next guests on the default price).
    void reset_list_km() {
        index_point_check = -1;
        for (val_km& v : list_val_km) v.is_check = false;
    }
    std::int32_t get_length() const { return leng_km; }
    // The trip's tier state, kept with the trip in progress: the slots its tiers were reached from
    // ("3,5", in list order) and the slot of the tier in force (-1 for none).
    std::string reached_slots() const;
    std::int32_t slot_in_force() const;
    // Puts back what reached_slots() and slot_in_force() gave; slots no longer listed are left out.
    void restore_reached(std::string_view slots, std::int32_t in_force);

    // Bound to the screen.
    void btn_show_list_km();
    void btn_close_list_km();
    void show_panel_add_km();
    void show_panel_add_km_price_default();
    void btn_add_km();
    void btn_close_km_add();
    // Called by rows.
    void delete_km(int index_km);
    // A row's Delete: asks first, then delete_km.
    void ask_delete_km(int index_km);
    void show_edit_km(int index_km);

    void play_click() const;

    // The tiers' rows on the screen: which are made, and scrolling them.
    RowWindow& rows() { return tier_rows_; }

private:
    bool validate_inp_price_distance();
    void add_km(float price, int km);
    void update_km(float price, int km);
    void rebuild_list();
    // The screen with the list as stored: from its top when opened, where it was after an edit.
    void show_list(bool from_top);
    void fill_tier_row(const Element& item, int position);
    void blur_fields();
    template <class R, class As>
    Item_km* make_row(const Rows<R, As>& rows);
    void msg(const std::string& text, Msg_Icon icon) const;
    void not_saved(const Prefs::Result& failed) const;
    std::string tr(std::string_view key, std::string_view english) const;
    std::string symbol() const;
    App* app() const;
    Bramik* bramik() const;

    Services& services_;
    SceneObject& self_;
    Bound<App> app_;
    Bound<Bramik> bramik_;
    Bound<Currency_list> currency_;
    Rows<Item_km> rows_km_;
    Rows<Item_km_add, Item_km> rows_km_add_;
    RowWindow tier_rows_;
    // What the open screen's rows show, taken once each time it opens rather than for every row filled.
    struct Row_texts {
        std::string symbol, distance, unit, del, edit;
        float km_now = 0;
    } shown_;
};
