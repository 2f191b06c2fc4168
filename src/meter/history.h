#pragma once
// The trip history: every stopped trip is stored as one entry of eleven keys. The history screen lists
// them newest first, making rows only for the part of the list in view, so it opens at once however
// many trips are stored; from a row an entry's invoice is viewed, handed to the messaging app, or its
// route opened in the web map.
#include "meter/item_history.h"
#include "platform/binder.h"
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    // The store side alone, without a scene (its screen operations then do nothing).
    History(FrameLoop& loop, Prefs& prefs) : Component(&loop), prefs_(prefs) {}
    // Trips the store did not take yet get one more try before the app goes.
    ~History() override;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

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

    // Reads the number of entries; a stored count that does not fit the entries present is recovered
    // from them, logged and stored back.
    void load();
    // Stores the trip as the next entry, numbered from what the store holds inside the write
    // transaction: all its keys and the new count land together or not at all, and no existing entry is
    // written over. When the store refuses, the trip is kept and stored with the next write that
    // succeeds (the next add, flush_pending, a retry every few seconds, or before quitting).
    // `with_entry` writes what must land with the entry, inside its transaction (also when a kept trip
    // is stored later): the meter forgets its trip in progress there, so a trip is never both stored
    // and still in progress, nor neither.
    using WithEntry = std::function<Prefs::Result(Prefs&)>;
    Prefs::Result add(float f_time, float f_km, float f_price_km, float f_price_km_Promotional, float f_bill,
                      const std::string& s_date_time, float p_lon_start, float p_lat_start, float p_lon_end,
                      float p_lat_end, const std::string& s_currency, WithEntry with_entry = {});
    Prefs::Result delete_all_history();

    void show_history();
    void close() { panel_history.set_active(false); }
    // A photo of a receipt (or of anything of the trip) with the framework's camera: it goes into the
    // photo library, which the camera's own button opens.
    void btn_photo_receipt();
    void print_item(int index_history);
    void quick_view_item(int index_history);
    // The invoice of stored entry N: its summary line, its lines of a label and a value, and the total.
    struct InvoiceLine {
        std::string label, value;
    };
    struct Invoice {
        std::string summary;
        std::vector<InvoiceLine> lines;
        InvoiceLine total;
    };
    Invoice invoice(int index_history) const;
    // The invoice text of stored entry N, line by line, as the messaging app gets it.
    std::string invoice_text(int index_history) const;
    // Opens the route of a trip in the web map.
    void open_route(float lat_start, float lon_start, float lat_end, float lon_end);

    // The list of rows on the screen: which rows are made, and scrolling it.
    RowWindow& rows() { return rows_; }

    // Trips stopped but not yet stored, oldest first.
    std::size_t pending_count() const { return pending_.size(); }
    // Tries to store the kept trips now; success when none is left.
    Prefs::Result flush_pending();

    void update(float dt) override;
    double next_frame_in() const override;  // the next retry while trips are kept

    static constexpr const char* kEntryKeys[11] = {"h_time_",         "h_km_",         "h_price_km_",
                                                   "h_price_km_Promotional_", "h_bill_",  "h_date_time_",
                                                   "h_lon_start_",    "h_lat_start_",  "h_lon_end_",
                                                   "h_lat_end_",      "h_currency_"};
    static constexpr float kRetrySeconds = 5.0f;

private:
    void fill_row(const Element& row, int position);
    std::string tr(std::string_view key, std::string_view english) const;
    App* app() const;
    Bramik* bramik() const;
    struct Entry {
        float time, km, price_km, price_km_promotional, bill;
        std::string date_time;
        float lon_start, lat_start, lon_end, lat_end;
        std::string currency;
        WithEntry with_entry;
    };
    Prefs::Result store(const Entry& e);
    // The number of entries the store holds: "length_history" when it is sound, else recovered.
    std::int32_t stored_count();
    bool entry_present(std::int32_t n) const;

    Services* services_ = nullptr;  // null for the store side alone
    SceneObject* self_ = nullptr;
    Prefs& prefs_;
    std::deque<Entry> pending_;
    float since_retry_ = 0;
    RowWindow rows_;
    Rows<Item_history> item_rows_;  // the rows' C++ objects, bound through the binder
    Bound<App> app_;
    Bound<Bramik> bramik_;
    // Row labels, looked up once each time the screen opens rather than for every row made.
    std::string label_print_, label_view_, label_distance_, unit_km_;
};
