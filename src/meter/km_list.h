#pragma once
// The distance price tiers as far as the meter uses them: the number of tier slots ever used and the
// price in force, which is the stored default price per kilometre while no tier is in force.
#include "platform/binder.h"
#include "platform/prefs.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/frame_loop.h"
#include "platform/ui/element.h"

#include "platform/lifetime.h"

class Km_list : public Component {
public:
    Km_list(Services& services, SceneObject& /*self*/) : Component(&services.loop), prefs_(services.prefs) {}
    // The tier screen arrives with the tiers themselves.
    void bind(Binder& b) override { panel_km = b.opt<Panel>("panel_km"); }

    Panel panel_km;
    int leng_km = 0;
    int index_point_check = -1;

    void load() { leng_km = prefs_.get_int("leng_km", 0); }
    float get_price_by_km(float /*km*/) const { return prefs_.get_float("price_per_km_val", 1.0f); }
    void reset_list_km() { index_point_check = -1; }
    int get_length() const { return leng_km; }
    // Closing the tier screen; the meter screen's part of it is the caller's.
    Owned<> on_close;
    void btn_close_list_km() {
        if (on_close) on_close();
        panel_km.set_active(false);
    }

private:
    Prefs& prefs_;
};
