#pragma once
// The maker's other apps, as the server lists them ("list_app_bramik"): in the list box, a row per app
// with its name and icon, its store link on a tap and its page on the maker's site behind the link and
// share buttons, with a featured app first; and on the exit prompt, a strip of their icons.
#include <string>

#include "framework/core/bramik.h"
#include "framework/services/bramik_item_app.h"
#include "platform/binder.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/widgets.h"

class Bramik_ads;

class Bramik_app_list : public Component {
public:
    Bramik_app_list(Services& services, SceneObject& self);
    void bind(Binder& b) override;

    PictureRef icon_bramik;  // the list box's title picture

    // Shows the loading panel and fetches the list for the list box.
    void show_list_bramik_app();

    // The most entries shown; a longer answer is cut there.
    static constexpr std::size_t kMaxApps = 200;

private:
    // Fetches the list on a request of its own, not through the host's channel, and fills the list box
    // (is_show_list) or the exit prompt's strip.
    Routine act_get_list_app_bramik(bool is_show_list);
    // The list box's first entry: the featured app, in the promotion panel.
    void add_featured_entry();
    void btn_show_featured();

    Services& services_;
    Bound<Bramik> host_;
    Bound<Bramik_ads> ads_;
    Rows<Bramik_item_app> rows_app_;          // the list box's rows (the host's app-row template)
    Rows<Bramik_item_app_entry> rows_entry_;  // the exit strip's entries
    Template item_app_featured;
};
