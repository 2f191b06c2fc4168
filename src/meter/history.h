#pragma once
// The trip history: every stopped trip is stored as one entry of eleven keys.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/frame_loop.h"
#include "platform/binder.h"
#include "platform/prefs.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/element.h"

class History : public Component {
public:
    History(Services& services, SceneObject& /*self*/) : Component(&services.loop), prefs_(services.prefs) {}
    // The store side alone, without a scene.
    History(FrameLoop& loop, Prefs& prefs) : Component(&loop), prefs_(prefs) {}
    // Trips the store did not take yet get one more try before the app goes.
    ~History() override;
    History(const History&) = delete;
    History& operator=(const History&) = delete;
    // The history screen arrives with the history screen component.
    void bind(Binder& b) override { panel_history = b.opt<Panel>("panel_history"); }

    Panel panel_history;
    int length_history = 0;

    // Reads the number of entries; a stored count that does not fit the entries present is recovered
    // from them, logged and stored back.
    void load();
    // Stores the trip as the next entry, numbered from what the store holds inside the write
    // transaction: all its keys and the new count land together or not at all, and no existing entry is
    // written over. When the store refuses, the trip is kept and stored with the next write that
    // succeeds (the next add, flush_pending, a retry every few seconds, or before quitting).
    Prefs::Result add(float f_time, float f_km, float f_price_km, float f_price_km_Promotional, float f_bill,
                      const std::string& s_date_time, float p_lon_start, float p_lat_start, float p_lon_end,
                      float p_lat_end, const std::string& s_currency);
    Prefs::Result delete_all_history();
    void close() { panel_history.set_active(false); }

    // Trips stopped but not yet stored, oldest first.
    std::size_t pending_count() const { return pending_.size(); }
    // Tries to store the kept trips now; success when none is left.
    Prefs::Result flush_pending();

    void update(float dt) override;

    static constexpr const char* kEntryKeys[11] = {"h_time_",         "h_km_",         "h_price_km_",
                                                   "h_price_km_Promotional_", "h_bill_",  "h_date_time_",
                                                   "h_lon_start_",    "h_lat_start_",  "h_lon_end_",
                                                   "h_lat_end_",      "h_currency_"};
    static constexpr float kRetrySeconds = 5.0f;

private:
    struct Entry {
        float time, km, price_km, price_km_promotional, bill;
        std::string date_time;
        float lon_start, lat_start, lon_end, lat_end;
        std::string currency;
    };
    Prefs::Result store(const Entry& e);
    // The number of entries the store holds: "length_history" when it is sound, else recovered.
    std::int32_t stored_count();
    bool entry_present(std::int32_t n) const;

    Prefs& prefs_;
    std::deque<Entry> pending_;
    float since_retry_ = 0;
};
