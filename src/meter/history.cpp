#include "meter/history.h"

#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/item_history.h"
#include "meter/map_links.h"
#include "platform/text.h"
#include "platform/url.h"

namespace {
constexpr float kShortTripKm = 1.2f;  // the meter's fare rule: below it the distance is divided by the price
constexpr const char* kRecipient = "+1";
}  // namespace

std::string invoice_sms_link(std::string_view text) {
    // The body is a query value: percent-encoded whole (RFC 5724), so nothing in the text is read as
    // a separator of the link. The recipient "+1" goes as it stands.
    return std::string("sms:") + kRecipient + "?body=" + percent_encode(text);
}

History::History(Services& services, SceneObject& self)
    : Component(&services.loop), services_(services), self_(self), prefs_(services.prefs) {}

App* History::app() const { return self_.get<App>(); }
Bramik* History::bramik() const {
    App* a = app();
    return a ? a->bramik : nullptr;
}
std::string History::tr(std::string_view key, std::string_view english) const {
    return tr_text(prefs_, key, english);
}

void History::bind(Binder& b) {
    panel_history = b.get<Panel>("panel_history");
    obj_item_history = b.tmpl("obj_item_history");
    obj_quick_view = b.tmpl("obj_quick_view");
    area_body = b.get<Container>("area_body");
    scroll_history = b.get<ScrollView>("scroll_history");
    sp_icon_history = asset_picture("icon_history");
    const Config& c = services_.config;
    color_nomal = c.color("meter.history.color_nomal", color_nomal);
    color_hightlight = c.color("meter.history.color_hightlight", color_hightlight);
    map_url = c.text("meter.map_url", "https://www.google.com");
    while (!map_url.empty() && map_url.back() == '/') map_url.pop_back();
    rows_.bind(scroll_history, area_body, obj_item_history);
    rows_.on_make = [](QQuickItem* row) { attach_row(row, std::make_unique<Item_history>(row)); };
    rows_.on_fill = [this](QQuickItem* row, int position) { fill_row(row, position); };
}

void History::load() { length_history = prefs_.get_int("length_history", 0); }

bool History::add(float f_time, float f_km, float f_price_km, float f_price_km_Promotional, float f_bill,
                  const std::string& s_date_time, float p_lon_start, float p_lat_start, float p_lon_end,
                  float p_lat_end, const std::string& s_currency) {
    const std::string n = std::to_string(length_history);
    Prefs::Transaction tx(prefs_);
    bool ok = prefs_.set_float("h_time_" + n, f_time) && prefs_.set_float("h_km_" + n, f_km) &&
              prefs_.set_float("h_price_km_" + n, f_price_km) &&
              prefs_.set_float("h_price_km_Promotional_" + n, f_price_km_Promotional) &&
              prefs_.set_float("h_bill_" + n, f_bill) && prefs_.set_string("h_date_time_" + n, s_date_time) &&
              prefs_.set_float("h_lon_start_" + n, p_lon_start) && prefs_.set_float("h_lat_start_" + n, p_lat_start) &&
              prefs_.set_float("h_lon_end_" + n, p_lon_end) && prefs_.set_float("h_lat_end_" + n, p_lat_end) &&
              prefs_.set_string("h_currency_" + n, s_currency) &&
              prefs_.set_int("length_history", length_history + 1);
    if (!ok || !tx.commit()) return false;  // rolled back: the entry is not half written
    length_history += 1;
    return true;
}

bool History::delete_all_history() {
    Prefs::Transaction tx(prefs_);
    for (int i = 0; i < length_history; ++i) {
        const std::string n = std::to_string(i);
        for (const char* k : kEntryKeys) prefs_.delete_key(k + n);
    }
    prefs_.delete_key("length_history");
    if (!tx.commit()) return false;
    length_history = 0;
    return true;
}

void History::show_history() {
    Bramik* b = bramik();
    if (length_history == 0) {
        if (b) b->show_msg(tr("driving_history", "Invoice history"), tr("driving_history_none", "Empty invoice history!"));
        return;
    }
    panel_history.set_active(true);
    if (b) b->clear_contain(area_body);
    label_print_ = tr("invoice_printing", "Invoice printing");
    label_view_ = tr("quick_view", "Quick view");
    label_distance_ = tr("distance", "Distance");
    // Rows are made for the screenful in view, newest entry first, and more as the list scrolls.
    rows_.show(length_history);
    if (App* a = app()) a->panel_main.set_active(false);
}

void History::fill_row(QQuickItem* item, int position) {
    Item_history* row = row_of<Item_history>(item);
    if (!row) return;
    const int n = length_history - 1 - position;  // newest first
    const std::string k = std::to_string(n);
    row->index = n;
    row->txt_title.set_text(hms_text(prefs_.get_float("h_time_" + k, 0.0f)));
    row->txt_tip.set_text(prefs_.get_string("h_date_time_" + k, ""));
    row->txt_text_btn_print.set_text(label_print_);
    row->txt_text_btn_view.set_text(label_view_);
    // Only a trip that ended east of the prime meridian gets a route button.
    if (prefs_.get_float("h_lon_end_" + k, 0.0f) > 0) {
        row->txt_text_btn_distance.set_text(label_distance_);
        row->btn_distance.set_active(true);
        row->p_lat_start = prefs_.get_float("h_lat_start_" + k, 0.0f);
        row->p_lon_start = prefs_.get_float("h_lon_start_" + k, 0.0f);
        row->p_lat_end = prefs_.get_float("h_lat_end_" + k, 0.0f);
        row->p_lon_end = prefs_.get_float("h_lon_end_" + k, 0.0f);
    } else {
        row->btn_distance.set_active(false);
        row->p_lat_start = row->p_lon_start = row->p_lat_end = row->p_lon_end = 0;
    }
    row->background.set_color(Color::from_bytes(n % 2 != 0 ? color_hightlight : color_nomal));
}

std::string History::invoice_text(int index_history) const {
    const Culture& c = services_.culture;
    const std::string k = std::to_string(index_history);
    const std::string currency = prefs_.get_string("h_currency_" + k, "$");
    const float d = prefs_.get_float("h_km_" + k, 0.0f);
    const float p = prefs_.get_float("h_price_km_" + k, 0.0f);
    const float total = d < kShortTripKm ? d / p : d * p;
    std::string text;
    text += tr("invoice_summary", "Invoice Summary") + "\n-------------------\n";
    text += tr("invoice_date", "Invoice Date") + ":" + prefs_.get_string("h_date_time_" + k, "") + "\n";
    text += tr("kilometro", "Kilometro") + ":" + c.f2(d) + "\n";
    text += tr("running_time", "Running time") + ":" + hms_text(prefs_.get_float("h_time_" + k, 0.0f)) + "\n";
    text += tr("km_promotional_price", "Promotional price of the road") + ":" +
            c.general(prefs_.get_float("h_price_km_Promotional_" + k, 0.0f)) + " " + currency + "\n";
    text += "-------------------\n";
    text += tr("total_amount", "Total amount") + ":" + c.f2(total) + " " + currency + "\n";
    return text;
}

void History::print_item(int index_history) { services_.device.open_link(invoice_sms_link(invoice_text(index_history))); }

void History::quick_view_item(int index_history) {
    Bramik* b = bramik();
    if (!b) return;
    b->show_list_box(tr("quick_view", "Quick View"), sp_icon_history);
    Text view(b->area_body_box.add(obj_quick_view));
    view.set_text(invoice_text(index_history));
    if (App* a = app()) a->play_click();
}

void History::open_route(float lat_start, float lon_start, float lat_end, float lon_end) {
    services_.device.open_link(map_link_route(map_url, lat_start, lon_start, lat_end, lon_end, services_.culture));
}
