#pragma once
// The trip history: every stopped trip is stored as one entry of eleven keys.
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
    // The history screen arrives with the history screen component.
    void bind(Binder& b) override { panel_history = b.opt<Panel>("panel_history"); }

    Panel panel_history;
    int length_history = 0;

    void load();
    // Appends entry number length_history; all its keys and the new count land together or not at all.
    bool add(float f_time, float f_km, float f_price_km, float f_price_km_Promotional, float f_bill,
             const std::string& s_date_time, float p_lon_start, float p_lat_start, float p_lon_end, float p_lat_end,
             const std::string& s_currency);
    bool delete_all_history();
    void close() { panel_history.set_active(false); }

    static constexpr const char* kEntryKeys[11] = {"h_time_",         "h_km_",         "h_price_km_",
                                                   "h_price_km_Promotional_", "h_bill_",  "h_date_time_",
                                                   "h_lon_start_",    "h_lat_start_",  "h_lon_end_",
                                                   "h_lat_end_",      "h_currency_"};

private:
    Prefs& prefs_;
};
