#include "meter/history.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/log.h"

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
                           float p_lat_end, const std::string& s_currency) {
    pending_.push_back(Entry{f_time, f_km, f_price_km, f_price_km_Promotional, f_bill, s_date_time, p_lon_start,
                             p_lat_start, p_lon_end, p_lat_end, s_currency});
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
    return r;
}
