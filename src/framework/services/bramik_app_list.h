#pragma once
// The maker's other apps, as the server lists them ("list_app_bramik"): in the list box, a row per app
// with its name and icon, its store link on a tap and its page on the maker's site behind the link and
// share buttons, with the featured app first; and on the exit prompt, a strip of their icons.
#include <cstddef>
#include <string>
#include <vector>

#include "framework/core/bramik.h"
#include "framework/services/bramik_item_app.h"
#include "platform/binder.h"
#include "platform/json.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "framework/services/row_icons.h"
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
    // An app of the list box, as its rows show it (made only for what is in view).
    struct Listed {
        std::string name, url, page;
        std::size_t icon = 0;  // into icons_: apps that share an icon's address share its download
    };

    // Fetches the list on a request of its own, not through the host's channel, and fills the list box
    // (is_show_list) or the exit prompt's strip.
    Routine act_get_list_app_bramik(bool is_show_list);
    void fill_list_box(const json::Value& list);
    void fill_strip(const json::Value& list);
    void make_row(const Element& item);
    // Position 0 is the featured app, then the apps in the server's order.
    void fill_row(const Element& item, int position);
    void icon_arrived(std::size_t which, const PictureRef& picture);
    void tap_row(Bramik_item_app& row);
    int featured_rows() const { return ads_ ? 1 : 0; }
    // The list box's first row: the featured app, in the promotion panel.
    void btn_show_featured();

    Services& services_;
    Bound<Bramik> host_;
    Bound<Bramik_ads> ads_;
    Rows<Bramik_item_app> rows_app_;          // the list box's rows (the host's app-row template)
    Rows<Bramik_item_app_entry> rows_entry_;  // the exit strip's entries
    std::vector<Listed> listed_;
    RowIcons icons_;
    Color row_bg_color_;  // the row template's own: a reused row may have shown the featured app
    PictureRef icon_featured_;
};
