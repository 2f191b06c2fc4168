#pragma once
// The trip history: every stopped trip is stored as one entry of eleven keys. The history screen lists
// them newest first, making rows only for the part of the list in view, so it opens at once however
// many trips are stored; from a row an entry's invoice is viewed, handed to the messaging app, or its
// route opened in the web map.
#include <string>
#include <string_view>

#include "platform/image.h"
#include "platform/binder.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/container.h"
#include "platform/ui/element.h"
#include "platform/ui/row_window.h"

class App;
class Bramik;

// The link that hands an invoice to the messaging app: "sms:+1?body=" and the text percent-encoded, so
// line breaks and characters such as "&", "#", "%" or "?" of a localized text reach the body intact.
std::string invoice_sms_link(std::string_view text);

class History : public Component {
public:
    History(Services& services, SceneObject& self);

    // Scene wiring.
    Panel panel_history;
    Template obj_item_history;  // one history row
    Template obj_quick_view;    // the text element shown in the quick-view box
    Container area_body;
    int length_history = 0;
    Rgba color_nomal{28, 29, 34, 255};       // rows with an even entry number
    Rgba color_hightlight{42, 44, 52, 255};  // rows with an odd entry number
    PictureRef sp_icon_history;
    ScrollView scroll_history;
    std::string map_url;  // the web map service's address, without a trailing "/"

    void bind(Binder& b) override;

    void load();
    // Appends entry number length_history; all its keys and the new count land together or not at all.
    bool add(float f_time, float f_km, float f_price_km, float f_price_km_Promotional, float f_bill,
             const std::string& s_date_time, float p_lon_start, float p_lat_start, float p_lon_end, float p_lat_end,
             const std::string& s_currency);
    bool delete_all_history();

    void show_history();
    void close() { panel_history.set_active(false); }
    void print_item(int index_history);
    void quick_view_item(int index_history);
    // The invoice text of stored entry N, line by line.
    std::string invoice_text(int index_history) const;
    // Opens the route of a trip in the web map.
    void open_route(float lat_start, float lon_start, float lat_end, float lon_end);

    // The list of rows on the screen: which rows are made, and scrolling it.
    RowWindow& rows() { return rows_; }

    static constexpr const char* kEntryKeys[11] = {"h_time_",         "h_km_",         "h_price_km_",
                                                   "h_price_km_Promotional_", "h_bill_",  "h_date_time_",
                                                   "h_lon_start_",    "h_lat_start_",  "h_lon_end_",
                                                   "h_lat_end_",      "h_currency_"};

private:
    void fill_row(QQuickItem* row, int position);
    std::string tr(std::string_view key, std::string_view english) const;
    App* app() const;
    Bramik* bramik() const;

    Services& services_;
    SceneObject& self_;
    Prefs& prefs_;
    RowWindow rows_;
    // Row labels, looked up once each time the screen opens rather than for every row made.
    std::string label_print_, label_view_, label_distance_;
};
