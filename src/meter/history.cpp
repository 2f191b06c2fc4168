#include "meter/history.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/fare.h"
#include "meter/item_history.h"
#include "meter/map_links.h"
#include "platform/log.h"
#include "platform/culture.h"
#include "platform/url.h"

namespace {
constexpr const char* kRecipient = "+1";
}  // namespace

std::string invoice_sms_link(std::string_view text) {
    // The body is a query value: percent-encoded whole (RFC 5724), so nothing in the text is read as
    // a separator of the link. The recipient "+1" goes as it stands.
    return std::string("sms:") + kRecipient + "?body=" + percent_encode(text);
}

History::History(Services& services, SceneObject& self)
    : Component(&services.loop), services_(&services), self_(&self), prefs_(services.prefs) {}

App* History::app() const { return app_; }
Bramik* History::bramik() const { return bramik_; }
std::string History::tr(std::string_view key, std::string_view english) const {
    return tr_text(prefs_, key, english);
}

void History::bind(Binder& b) {
    b.own_keys(prefs_.owners(), "History", {{"length_history"}});
    for (const char* k : kEntryKeys) b.own_keys(prefs_.owners(), "History", {numbered_key(k)});
    app_ = b.component<App>("App", "History");
    bramik_ = b.component<Bramik>("Bramik", "History");
    item_rows_ = b.rows<Item_history>("obj_item_history");
    obj_item_history = item_rows_.tmpl();
    obj_quick_view = b.tmpl("obj_quick_view");
    sp_icon_history = asset_picture("icon_history");
    const Config& c = services_->config;
    color_nomal = c.color("meter.history.color_nomal", color_nomal);
    color_hightlight = c.color("meter.history.color_hightlight", color_hightlight);
    map_url = c.text("meter.map_url", "https://www.google.com");
    while (!map_url.empty() && map_url.back() == '/') map_url.pop_back();
    // The screen is made when first shown, and filled each time it opens.
    panel_history = b.lazy(*this, "panel_history", [this](Binder& screen) {
        area_body = screen.get<Container>("area_body");
        scroll_history = screen.get<ScrollView>("scroll_history");
        rows_.bind(scroll_history, area_body, obj_item_history);
        screen.get<Button>("btn_photo_receipt").on_click(*this, [this] { btn_photo_receipt(); });
    });
    rows_.on_make = [this](const Element& row) { item_rows_.attach(row); };
    rows_.on_fill = [this](const Element& row, int position) { fill_row(row, position); };
}

void History::btn_photo_receipt() {
    Bramik* host = bramik();
    if (!host) return;
    // The camera has stored the photo by the time it calls back: the person is told where it went.
    host->show_camera(ActionPhoto(*this, [this](const Image&) {
        if (Bramik* h = bramik()) {
            h->hide_camera();
            h->show_msg(tr("photo_receipt", "Receipt photo"),
                        tr("photo_receipt_saved", "The photo is kept in the photo library of the camera"),
                        Msg_Icon::Success);
        }
    }));
}

namespace {
constexpr const char* kCountKey = "length_history";

std::string describe(const std::optional<Prefs::Value>& v) {
    if (!v) return "absent";
    if (const auto* s = std::get_if<std::string>(&*v)) return "the text \"" + *s + "\"";
    if (const auto* f = std::get_if<float>(&*v)) return "the float " + std::to_string(*f);
    return std::to_string(std::get<std::int32_t>(*v));
}
}  // namespace

History::~History() {
    if (pending_.empty()) return;
    const std::size_t n = pending_.size();
    if (const Prefs::Result r = flush_pending(); !r)
        log_line("History: " + std::to_string(pending_.size()) + " of " + std::to_string(n) +
                 " kept trips could not be stored before quitting: " + r.error());
}

bool History::entry_present(std::int32_t n) const {
    const std::string suffix = std::to_string(n);
    return std::any_of(std::begin(kEntryKeys), std::end(kEntryKeys),
                       [&](const char* k) { return prefs_.has_key(k + suffix); });
}

std::int32_t History::stored_count() {
    const std::optional<Prefs::Value> raw = prefs_.find(kCountKey);
    const auto* stored = raw ? std::get_if<std::int32_t>(&*raw) : nullptr;
    const std::int32_t n = stored ? *stored : 0;
    // Entries are only appended, and all eleven keys of one land together: a sound count has entry
    // n - 1 and no key of entry n. Anything else (another type, negative, past the entries, or short of
    // them) would hide trips or write over one.
    const bool typed = !raw || stored;
    if (typed && n >= 0 && n < std::numeric_limits<std::int32_t>::max() && (n == 0 || entry_present(n - 1)) &&
        !entry_present(n))
        return n;
    std::int32_t recovered = 0;
    for (const char* k : kEntryKeys)
        if (const auto top = prefs_.max_number(k)) recovered = std::max(recovered, *top + 1);
    log_line("History: length_history was " + describe(raw) + "; recovered " + std::to_string(recovered) +
             " from the entries present");
    return recovered;
}

void History::load() {
    const std::optional<Prefs::Value> before = prefs_.find(kCountKey);
    length_history = stored_count();
    const auto* stored = before ? std::get_if<std::int32_t>(&*before) : nullptr;
    if ((stored && *stored == length_history) || (!before && length_history == 0)) return;
    if (const Prefs::Result r = prefs_.set_int(kCountKey, length_history); !r)
        log_line("History: the recovered count could not be stored: " + r.error());
}

Prefs::Result History::store(const Entry& e) {
    Prefs::Transaction tx(prefs_);
    // Numbered from the store itself, under the write lock: what this app read at start may be stale.
    const std::int32_t count = stored_count();
    if (count == std::numeric_limits<std::int32_t>::max()) return Prefs::Result::failure("the history is full");
    const std::string n = std::to_string(count);
    Prefs::Result r = prefs_.set_float("h_time_" + n, e.time);
    if (r) r = prefs_.set_float("h_km_" + n, e.km);
    if (r) r = prefs_.set_float("h_price_km_" + n, e.price_km);
    if (r) r = prefs_.set_float("h_price_km_Promotional_" + n, e.price_km_promotional);
    if (r) r = prefs_.set_float("h_bill_" + n, e.bill);
    if (r) r = prefs_.set_string("h_date_time_" + n, e.date_time);
    if (r) r = prefs_.set_float("h_lon_start_" + n, e.lon_start);
    if (r) r = prefs_.set_float("h_lat_start_" + n, e.lat_start);
    if (r) r = prefs_.set_float("h_lon_end_" + n, e.lon_end);
    if (r) r = prefs_.set_float("h_lat_end_" + n, e.lat_end);
    if (r) r = prefs_.set_string("h_currency_" + n, e.currency);
    if (r) r = prefs_.set_int(kCountKey, count + 1);
    if (r && e.with_entry) r = e.with_entry(prefs_);
    if (r) r = tx.commit();
    if (!r) return r;  // rolled back: the entry is not half written
    length_history = count + 1;
    return r;
}

Prefs::Result History::flush_pending() {
    while (!pending_.empty()) {
        Prefs::Result r = store(pending_.front());
        if (!r) return r;
        pending_.pop_front();
    }
    since_retry_ = 0;
    return Prefs::Result::success();
}

Prefs::Result History::add(float f_time, float f_km, float f_price_km, float f_price_km_Promotional, float f_bill,
                           const std::string& s_date_time, float p_lon_start, float p_lat_start, float p_lon_end,
                           float p_lat_end, const std::string& s_currency, WithEntry with_entry) {
    pending_.push_back(Entry{f_time, f_km, f_price_km, f_price_km_Promotional, f_bill, s_date_time, p_lon_start,
                             p_lat_start, p_lon_end, p_lat_end, s_currency, std::move(with_entry)});
    return flush_pending();
}

void History::update(float dt) {
    if (pending_.empty()) return;
    since_retry_ += dt;
    if (since_retry_ < kRetrySeconds) return;
    since_retry_ = 0;
    const std::size_t n = pending_.size();
    if (flush_pending()) log_line("History: stored " + std::to_string(n) + " kept trips");
}

double History::next_frame_in() const {
    return pending_.empty() ? kNoFrame : std::max(0.0, static_cast<double>(kRetrySeconds - since_retry_));
}

Prefs::Result History::delete_all_history() {
    Prefs::Transaction tx(prefs_);
    Prefs::Result r = Prefs::Result::success();
    // Every numbered entry key goes, also those past a tampered count.
    for (const char* k : kEntryKeys)
        if (r) r = prefs_.delete_numbered(k);
    if (r) r = prefs_.delete_key(kCountKey);
    if (r) r = tx.commit();
    if (!r) return r;
    length_history = 0;
    pending_.clear();  // kept trips are history too: the driver asked for all of it to go
    // The open list shows none of the gone trips: a row left would view or print an empty invoice.
    if (panel_history.active()) rows_.show(0);
    return r;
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
    unit_km_ = tr("km_short", "km");
    // Rows are made for the screenful in view, newest entry first, and more as the list scrolls.
    rows_.show(length_history);
    if (App* a = app()) a->panel_main.set_active(false);
}

void History::fill_row(const Element& item, int position) {
    Item_history* row = row_of<Item_history>(item);
    if (!row) return;
    const int n = length_history - 1 - position;  // newest first
    const std::string k = std::to_string(n);
    row->index = n;
    row->txt_title.set_text(hms_text(prefs_.get_float("h_time_" + k, 0.0f)));
    row->txt_tip.set_text(prefs_.get_string("h_date_time_" + k, ""));
    if (services_) {
        // The fare as the invoice totals it, and the distance, beside the date and time.
        const Culture& c = services_->culture;
        const float d = prefs_.get_float("h_km_" + k, 0.0f);
        row->txt_fare.set_text(c.f2(meter_fare(d, prefs_.get_float("h_price_km_" + k, 0.0f))) + " " +
                               prefs_.get_string("h_currency_" + k, "$"));
        row->txt_km.set_text(c.f2(d) + " " + unit_km_);
    }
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

History::Invoice History::invoice(int index_history) const {
    if (!services_) return {};
    const Culture& c = services_->culture;
    const std::string k = std::to_string(index_history);
    const std::string currency = prefs_.get_string("h_currency_" + k, "$");
    const float d = prefs_.get_float("h_km_" + k, 0.0f);
    const float p = prefs_.get_float("h_price_km_" + k, 0.0f);
    Invoice inv;
    inv.summary = tr("invoice_summary", "Invoice Summary");
    inv.lines = {
        {tr("invoice_date", "Invoice Date"), prefs_.get_string("h_date_time_" + k, "")},
        {tr("kilometro", "Kilometro"), c.f2(d)},
        {tr("running_time", "Running time"), hms_text(prefs_.get_float("h_time_" + k, 0.0f))},
        {tr("km_promotional_price", "Promotional price of the road"),
         c.general(prefs_.get_float("h_price_km_Promotional_" + k, 0.0f)) + " " + currency},
    };
    // The total is recomputed from the stored distance and price by the meter's fare rule.
    inv.total = {tr("total_amount", "Total amount"), c.f2(meter_fare(d, p)) + " " + currency};
    return inv;
}

std::string History::invoice_text(int index_history) const {
    if (!services_) return {};
    const Invoice inv = invoice(index_history);
    std::string text = inv.summary + "\n-------------------\n";
    for (const InvoiceLine& l : inv.lines) text += l.label + ":" + l.value + "\n";
    text += "-------------------\n";
    text += inv.total.label + ":" + inv.total.value + "\n";
    return text;
}

void History::print_item(int index_history) {
    if (Bramik* b = bramik()) b->open_link(invoice_sms_link(invoice_text(index_history)));
}

namespace {
// Puts an invoice into a receipt made from the quick-view template: the summary, then each line's label
// and value in the template's pairs of txt_receipt_label and txt_receipt_value, the total in the last.
void fill_receipt(const Element& receipt, const History::Invoice& inv) {
    Text(receipt.find("txt_receipt_title")).set_text(inv.summary);
    std::vector<std::pair<Text, Text>> pairs;
    for (int i = 0;; ++i) {
        Text label(receipt.find("txt_receipt_label", i)), value(receipt.find("txt_receipt_value", i));
        if (!label || !value) break;
        pairs.emplace_back(label, value);
    }
    if (pairs.empty()) {
        log_line("History: the quick view has no line for the invoice");
        return;
    }
    // The lines fill the pairs from the top; pairs between the last line and the total stay hidden.
    const std::size_t room = pairs.size() - 1;
    if (inv.lines.size() > room)
        log_line("History: the quick view has room for " + std::to_string(room) + " of the invoice's " +
                 std::to_string(inv.lines.size()) + " lines");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const History::InvoiceLine* line = i == room ? &inv.total : i < inv.lines.size() ? &inv.lines[i] : nullptr;
        pairs[i].first.set_active(line != nullptr);
        pairs[i].second.set_active(line != nullptr);
        if (!line) continue;
        pairs[i].first.set_text(line->label);
        pairs[i].second.set_text(line->value);
    }
}
}  // namespace

void History::quick_view_item(int index_history) {
    Bramik* b = bramik();
    if (!b) return;
    b->show_list_box(tr("quick_view", "Quick View"), sp_icon_history);
    fill_receipt(b->area_body_box.add(obj_quick_view), invoice(index_history));
    if (App* a = app()) a->play_click();
}

void History::open_route(float lat_start, float lon_start, float lat_end, float lon_end) {
    Bramik* b = bramik();
    if (services_ && b) b->open_link(map_link_route(map_url, lat_start, lon_start, lat_end, lon_end, services_->culture));
}
