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
    item_app_featured = b.tmpl("item_app_featured");
    icon_bramik = asset_picture("icon_apps");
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
        b.show_list_box(tr_text(services_.prefs, "list_app_bramik", "Applications from the developer"), icon_bramik);
        add_featured_entry();
    } else {
        b.clear_contain(b.area_app_other_exit);
        b.panel_exit_app_other.set_active(true);
    }
    b.set_gamepad_in_framework(true);
    std::size_t shown = 0;
    for (const json::Value& app : *list) {
        if (!app.is_object()) continue;  // not an app record: no entry for it
        if (shown++ == kMaxApps) break;
        const Element item = is_show_list ? b.area_body_box.add(rows_app_.tmpl()) : b.area_app_other_exit.add(rows_entry_.tmpl());
        Bramik_item_app* row = is_show_list ? rows_app_.attach(item) : rows_entry_.attach(item);
        if (!row) break;
        // App rows are kind 0 whatever the template says: a tap opens the store link.
        row->type = Bramik_item_app::kApp;
        row->link = json::member_text_or_empty(app, "url");
        Button(item).on_click(*this, [row] { row->click(); });
        if (is_show_list) {
            row->link_bramik_app = json::member_text_or_empty(app, "link_bramik_app");
            row->txt_name.set_text(json::member_text_or_empty(app, "name"));
            Button(row->btn_download).on_click(*this, [row] { row->click(); });
            Button(row->btn_link).on_click(*this, [row] { row->go_link_bramik_app(); });
            Button(row->btn_share).on_click(*this, [row] { row->share_link_bramik_app(); });
            // Without a page on the maker's site there is nothing to open or share.
            row->btn_link.set_active(!row->link_bramik_app.empty());
            row->btn_share.set_active(!row->link_bramik_app.empty());
        }
        // An entry whose icon cannot be had keeps the template's picture.
        const std::string icon = json::member_text_or_empty(app, "icon");
        if (!icon.empty()) b.get_icon(icon, {row->img_icon});
    }
    if (is_show_list) b.scrollbar_box_list_go_top();
}

void Bramik_app_list::add_featured_entry() {
    if (!host_ || !ads_) return;
    const Element entry = host_->area_body_box.add(item_app_featured);
    if (!entry) return;
    Text(entry.find("txt_featured")).set_text(tr_text(services_.prefs, "ads_featured", "Featured app"));
    Button(entry).on_click(*this, [this] { btn_show_featured(); });
}

void Bramik_app_list::btn_show_featured() {
    if (!host_ || !ads_) return;
    // The promotion takes the screen: the list box gives way to it.
    Bramik_ads& ads = *ads_;
    host_->hide_box();
    ads.show_ads();
}
