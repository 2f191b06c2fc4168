#include "meter/history.h"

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
