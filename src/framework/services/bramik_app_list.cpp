#include "framework/services/bramik_app_list.h"

#include <memory>
#include <optional>

#include "framework/core/bramik_ads.h"
#include "framework/core/bramik_answer_log.h"
#include "platform/culture.h"
#include "platform/json.h"
#include "platform/log.h"

Bramik_app_list::Bramik_app_list(Services& services, SceneObject& /*self*/)
    : Component(&services.loop), services_(services) {}

void Bramik_app_list::bind(Binder& b) {
    host_ = b.component<Bramik>("Bramik", "Bramik_app_list");
    ads_ = b.component<Bramik_ads>("Bramik", "Bramik_app_list");
    rows_app_ = b.rows<Bramik_item_app>("item_app");
    rows_entry_ = b.rows<Bramik_item_app_entry>("item_app_exit");
    icon_bramik = asset_picture("icon_apps");
    icon_featured_ = asset_picture("icon_star");
    if (!host_) return;
    // The exit prompt fills its strip when it opens.
    host_->fill_exit_app_strip = Action(*this, [this] { start(act_get_list_app_bramik(false)); });
}

void Bramik_app_list::show_list_bramik_app() {
    if (!host_) return;
    host_->show_loading();
    start(act_get_list_app_bramik(true));
}

Routine Bramik_app_list::act_get_list_app_bramik(bool is_show_list) {
    if (!host_) co_return;
    const std::unique_ptr<HttpRequest> request =
        services_.http.post(host_->get_url(), host_->frm_act("list_app_bramik"), host_->request_timeout_s);
    // The loading panel waits for the list box's request: the back key that closes it gives up on it,
    // as on the channel's.
    std::optional<Bramik::LoadingRequest> waited_for;
    if (is_show_list) waited_for.emplace(*host_, *request);
    co_await finished(*request);
    if (waited_for && waited_for->cancelled) co_return;
    if (!host_) co_return;
    Bramik& b = *host_;
    std::optional<json::Value> list;
    std::string why;
    if (request->succeeded()) {
        if (b.is_develop()) log_line("act_get_list_app_bramik:" + answer_for_log(request->text()));
        list = json::parse(request->text(), "App list");
        // An answer that is no list is no empty list: the person is told, as for a failed request.
        if (!list || !list->is_array()) {
            list.reset();
            why = "The server's answer is not a list of apps";
        }
    } else {
        why = request->error();
    }
    if (!list) {
        // The strip is an extra of the exit prompt: it stays hidden, without a word.
        if (!is_show_list) co_return;
        b.hide_loading();
        b.show_msg("Error", why, Msg_Icon::Error);
        co_return;
    }
    if (is_show_list) {
        b.hide_loading();
        fill_list_box(*list);
    } else {
        fill_strip(*list);
    }
}

void Bramik_app_list::fill_list_box(const json::Value& list) {
    Bramik& b = *host_;
    b.show_list_box(tr_text(services_.prefs, "list_app_bramik", "Applications from the developer"), icon_bramik);
    b.set_gamepad_in_framework(true);
    listed_.clear();
    icons_.clear();
    for (const json::Value& app : list) {
        if (!app.is_object()) continue;  // not an app record: no row for it
        if (listed_.size() == kMaxApps) break;
        const std::size_t icon_at = icons_.add(json::member_text_or_empty(app, "icon"));
        listed_.push_back({json::member_text_or_empty(app, "name"), json::member_text_or_empty(app, "url"),
                           json::member_text_or_empty(app, "link_bramik_app"), icon_at});
    }
    const std::uint64_t opening = b.box_opening();
    b.show_box_rows(static_cast<int>(listed_.size()) + featured_rows(), rows_app_.tmpl(),
                    ActionRowMade(*this, [this](const Element& item) { make_row(item); }),
                    ActionRowFill(*this, [this](const Element& item, int position) { fill_row(item, position); }));
    for (std::size_t i = 0; i < icons_.addresses().size(); ++i) {
        // An app whose icon cannot be had keeps the template's picture.
        if (icons_.addresses()[i].empty()) continue;
        b.get_icon(icons_.addresses()[i], ActionPicture(*this, [this, i, opening](const PictureRef& picture) {
                       // Only while the box still shows this list: another list's rows are not ours.
                       if (host_ && host_->box_opening() == opening) icon_arrived(i, picture);
                   }));
    }
}

void Bramik_app_list::make_row(const Element& item) {
    Bramik_item_app* row = rows_app_.attach(item);
    if (!row) return;
    if (icons_.take_placeholder(row->img_icon)) row_bg_color_ = row->img_bg.color();
    // App rows are kind 0 whatever the template says: a tap opens the store link.
    row->type = Bramik_item_app::kApp;
    Button(item).on_click(*this, [this, row] { tap_row(*row); });
    Button(row->btn_download).on_click(*this, [row] { row->click(); });
    Button(row->btn_link).on_click(*this, [row] { row->go_link_bramik_app(); });
    Button(row->btn_share).on_click(*this, [row] { row->share_link_bramik_app(); });
    // Games: the pad moves through the rows made (a row shown again for another app is the same button).
    if (host_) host_->add_button_framework_gamepad(Button(item));
}

void Bramik_app_list::fill_row(const Element& item, int position) {
    Bramik_item_app* row = row_of<Bramik_item_app>(item);
    if (!row || !host_ || position < 0) return;
    row->index = position;
    if (position < featured_rows()) {
        // The featured app's row: the star and the theme colour, none of an app's buttons.
        row->link.clear();
        row->link_bramik_app.clear();
        row->txt_name.set_text(tr_text(services_.prefs, "ads_featured", "Featured app"));
        row->img_icon.set_picture(icon_featured_);
        row->img_icon.set_color(Color::from_bytes(host_->color_highlight));
        row->img_bg.set_color(Color::from_bytes(host_->color_highlight));
        row->btn_share.set_active(false);
        row->btn_link.set_active(false);
        row->btn_download.set_active(false);
        return;
    }
    const auto at = static_cast<std::size_t>(position - featured_rows());
    if (at >= listed_.size()) return;
    const Listed& l = listed_[at];
    row->link = l.url;
    row->link_bramik_app = l.page;
    row->txt_name.set_text(l.name);
    row->img_bg.set_color(row_bg_color_);
    // Without a page on the maker's site there is nothing to open or share.
    row->btn_share.set_active(!l.page.empty());
    row->btn_link.set_active(!l.page.empty());
    row->btn_download.set_active(true);
    icons_.show(row->img_icon, l.icon);
}

void Bramik_app_list::icon_arrived(std::size_t which, const PictureRef& picture) {
    if (!host_ || !icons_.arrived(which, picture)) return;
    for (const auto& [item, position] : host_->box_rows().rows()) {
        const int at = position - featured_rows();
        if (at >= 0 && static_cast<std::size_t>(at) < listed_.size() && listed_[static_cast<std::size_t>(at)].icon == which)
            fill_row(item, position);
    }
}

void Bramik_app_list::tap_row(Bramik_item_app& row) {
    if (row.index < featured_rows()) {
        btn_show_featured();
        return;
    }
    row.click();
}

void Bramik_app_list::fill_strip(const json::Value& list) {
    Bramik& b = *host_;
    b.clear_contain(b.area_app_other_exit);
    b.panel_exit_app_other.set_active(true);
    b.set_gamepad_in_framework(true);
    std::size_t shown = 0;
    for (const json::Value& app : list) {
        if (!app.is_object()) continue;  // not an app record: no entry for it
        if (shown++ == kMaxApps) break;
        const Element item = b.area_app_other_exit.add(rows_entry_.tmpl());
        Bramik_item_app* entry = rows_entry_.attach(item);
        if (!entry) break;
        entry->type = Bramik_item_app::kApp;
        entry->link = json::member_text_or_empty(app, "url");
        Button(item).on_click(*this, [entry] { entry->click(); });
        // Only the icon shows: a screen reader says the app's name (the template's "App" without one).
        if (const std::string name = json::member_text_or_empty(app, "name"); !name.empty())
            Button(item).set_accessible_name(name);
        b.add_button_framework_gamepad(Button(item));  // games: the pad moves through the entries
        // An entry whose icon cannot be had keeps the template's picture.
        const std::string icon = json::member_text_or_empty(app, "icon");
        if (!icon.empty()) b.get_icon(icon, {entry->img_icon});
    }
}

void Bramik_app_list::btn_show_featured() {
    if (!host_ || !ads_) return;
    // The promotion takes the screen: the list box gives way to it.
    Bramik_ads& ads = *ads_;
    host_->hide_box();
    ads.show_ads();
}
