#include "framework/services/bramik_share.h"

#include "framework/core/bramik_links.h"
#include "platform/binder.h"
#include "platform/culture.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/url.h"

#include <unordered_map>
#include <utility>
#include <vector>

std::string fill_share_template(std::string_view url_template, std::string_view link) {
    static constexpr std::string_view kMark = "{url}";
    // Where the query or the fragment begins in the template itself: the first "?" or "#".
    const std::size_t query_from = url_template.find_first_of("?#");
    const std::string encoded = percent_encode(link);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = url_template.find(kMark); at != std::string_view::npos; at = url_template.find(kMark, from)) {
        out.append(url_template.substr(from, at - from));
        out.append(query_from != std::string_view::npos && at > query_from ? std::string_view(encoded) : link);
        from = at + kMark.size();
    }
    out.append(url_template.substr(from));
    return out;
}

Bramik_share::Bramik_share(Services& services, SceneObject& /*self*/) : Component(&services.loop), services_(services) {}

void Bramik_share::bind(Binder& b) {
    host_ = b.component<Bramik>("Bramik", "Bramik_share");
    // Made on its first showing.
    panel_share = b.lazy(*this, "panel_share", [this](Binder& panel) {
        txt_share_tip = panel.get<Text>("txt_share_tip");
        inp_link_share = panel.get<InputField>("inp_link_share");
        area_all_item_share = panel.get<Container>("area_all_item_share");
        panel.get<Button>("hide_share").on_click(*this, [this] { hide_share(); });
    });
    item_share = b.tmpl("item_share");
    if (!host_) return;
    // Not one the user works in: a message or the list box closing leaves it as it is; it closes
    // through the conditional close.
    host_->register_panel(panel_share, {.user_works_in = false, .gives_way_to_list_box = false, .on_close = nullptr});
}

void Bramik_share::show_share() {
    panel_share.make();
    txt_share_tip.set_text(tr_text(services_.prefs, "share_tip",
                                   "Choose the platform below to share this great app with your friends or others"));
    inp_link_share.set_text(host_ ? host_->link_share_app : std::string());
    open_panel();
}

void Bramik_share::show_share(const std::string& link_customer, const std::string& s_share_tip) {
    panel_share.make();
    // The caller's tip may carry a link: in a right-to-left text it keeps its own order.
    if (!s_share_tip.empty()) txt_share_tip.set_text(isolate_links(s_share_tip));
    inp_link_share.set_text(link_customer);
    open_panel();
}

void Bramik_share::open_panel() {
    if (!host_) return;
    host_->Canvas_bramik.set_active(true);
    panel_share.set_active(true);
    // The buttons of an earlier opening stay until this opening's answer replaces them.
    const std::uint64_t opening = ++opening_;
    host_->send_hide(host_->frm_act("list_share"), ActionText(*this, [this, opening](const std::string& data) {
                         if (opening == opening_) get_list_share(data);
                     }));
}

void Bramik_share::get_list_share(const std::string& s_data) {
    if (!host_) return;
    Bramik& b = *host_;
    const std::optional<json::Value> list = json::parse(s_data, "Share targets");
    if (!list || !list->is_array()) {
        // Not a list of targets: the panel keeps what it shows.
        log_line("Share targets: the answer is not a list; the targets shown stay");
        return;
    }
    panel_share.set_active(true);
    b.set_gamepad_in_framework(true);
    b.clear_contain(area_all_item_share);
    // Targets that share an icon's address wait for one download and one decode of it, kept at the
    // icon's box, in the order first met.
    std::vector<std::pair<std::string, std::vector<ImageElement>>> icons;
    std::unordered_map<std::string, std::size_t> icon_of_address;
    std::size_t shown = 0;
    for (const json::Value& target : *list) {
        if (!target.is_object()) continue;  // not a target: no button for it
        if (shown++ == kMaxTargets) break;
        const std::string url = json::member_text_or_empty(target, "url");
        const Element item = area_all_item_share.add(item_share);
        if (!item) break;
        Button(item).on_click(*this, [this, url] { act_click_btn_share(url); });
        b.add_button_framework_gamepad(Button(item));  // games: the pad moves through the targets
        Text(item.find("txt_name_share")).set_text(json::member_text_or_empty(target, "name"));
        std::string icon = json::member_text_or_empty(target, "icon");
        // A target whose icon cannot be had keeps the template's picture.
        if (icon.empty()) continue;
        const auto [it, added] = icon_of_address.try_emplace(icon, icons.size());
        if (added) icons.emplace_back(std::move(icon), std::vector<ImageElement>{});
        icons[it->second].second.emplace_back(item.find("img_icon_share"));
    }
    for (auto& [address, elements] : icons) b.get_icon(address, std::move(elements));
}

void Bramik_share::act_click_btn_share(const std::string& url) {
    if (!host_) return;
    const std::string link = fill_share_template(url, inp_link_share.text());
    if (host_->is_develop()) log_line("Share open link:" + link);
    // The template comes from the server: the opener decides whether it may be opened.
    open_tapped_link(*host_, link, "Bramik_share");
}

void Bramik_share::hide_share() {
    if (host_) host_->conditional_close(panel_share);
}
