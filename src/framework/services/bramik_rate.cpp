#include "framework/services/bramik_rate.h"

#include <charconv>

#include "framework/core/bramik_links.h"
#include "framework/services/bramik_login.h"
#include "platform/culture.h"
#include "platform/driver_table.h"
#include "platform/json.h"
#include "platform/log.h"

namespace {
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }
}  // namespace

std::string rate_store_link(TypeRate type, const std::string& package_id, const std::string& product_id,
                            const std::string& share_link) {
    switch (type) {
        case TypeRate::Market_Android: return "market://details?id=" + package_id;
        case TypeRate::Ms_Windows_Store: return "ms-windows-store://review/?ProductId=" + product_id;
        case TypeRate::Amazon_app_store: return "amzn://apps/android?p=" + package_id;
        case TypeRate::Link_Share_BramikApp: return share_link;
    }
    return share_link;
}

Bramik_rate::Bramik_rate(Services& services, SceneObject& /*self*/) : Component(&services.loop), services_(services) {}

void Bramik_rate::bind(Binder& b) {
    host_ = b.component<Bramik>("Bramik", "Bramik_rate");
    login_ = b.component<Bramik_login>("Bramik", "Bramik_rate");
    // Made on its first showing.
    panel_rate = b.lazy(*this, "panel_rate", [this](Binder& panel) {
        panel_rate_rating = panel.get<Panel>("panel_rate_rating");
        panel_rate_feedback = panel.get<Panel>("panel_rate_feedback");
        button_rate_feeedback = panel.get<Button>("button_rate_feeedback");
        inp_review_feedback = panel.get<InputField>("inp_review_feedback");
        img_star_feedback = panel.all<ImageElement>("img_star_feedback");
        const std::vector<Button> stars = panel.all<Button>("btn_sel_rate", static_cast<int>(img_star_feedback.size()));
        if (img_star_feedback.empty()) panel.problem("Bramik_rate: panel_rate has no img_star_feedback (the feedback form's stars)");
        for (std::size_t i = 0; i < stars.size(); ++i)
            stars[i].on_click(*this, [this, i] { btn_sel_rate(static_cast<int>(i)); });
        panel.get<Button>("app_rate").on_click(*this, [this] { app_rate(); });
        button_rate_feeedback.on_click(*this, [this] { btn_show_rate_feedback(); });
        panel.get<Button>("btn_close_rate_feedback").on_click(*this, [this] { btn_close_rate_feedback(); });
        panel.get<Button>("btn_submit_rate_feedback").on_click(*this, [this] { btn_submit_rate_feedback(); });
        panel.get<Button>("close").on_click(*this, [this] {
            if (host_) host_->close();
        });
    });
    if (!host_) return;
    // One the person works in: the thanks or the server's refusal closes over the form and leaves it
    // as it was, the review typed still there.
    host_->register_panel(panel_rate, {.user_works_in = true, .gives_way_to_list_box = false, .on_close = nullptr});
}

void Bramik_rate::add_driver_rows(DriverTable& table) {
    // The stars as the screen paints them (none before the panel is first made).
    table.add_member(*this, "stars", [this] {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const ImageElement& star : img_star_feedback) {
            const Color c = star.color();
            out.push_back(c == kStarLit ? "lit" : c == kStarUnlit ? "unlit" : "other");
        }
        return out;
    });
}

std::string Bramik_rate::logged_in_user_id() const { return login_ ? login_->get_id_user_login() : std::string(); }

void Bramik_rate::show_rate() {
    if (!host_) return;
    panel_rate.make();  // its stars and pages are set before it shows
    btn_sel_rate(-1);
    panel_rate_rating.set_active(true);
    panel_rate_feedback.set_active(false);
    button_rate_feeedback.set_active(!host_->Bramikstore_AppId.empty() && !logged_in_user_id().empty());
    if (host_->auto_open_rate_store) act_rate();
    host_->Canvas_bramik.set_active(true);
    panel_rate.set_active(true);
    host_->set_gamepad_in_framework(true);
}

void Bramik_rate::app_rate() { act_rate(); }

void Bramik_rate::act_rate() {
    if (!host_) return;
    const Bramik& h = *host_;
    const std::string link =
        rate_store_link(h.type_rate, services_.device.package_id(), h.WindowUWP_ProductId, h.link_share_app);
    // Configured links, yet still through the one opener: it tells the person when nothing takes it.
    open_tapped_link(*host_, link, "Bramik_rate");
}

void Bramik_rate::btn_sel_rate(int index_star) {
    index_star_feedback = index_star;
    if (index_star >= 0) star_chosen_ = true;
    for (std::size_t i = 0; i < img_star_feedback.size(); ++i)
        img_star_feedback[i].set_color(static_cast<int>(i) <= index_star ? kStarLit : kStarUnlit);
}

void Bramik_rate::btn_show_rate_feedback() {
    inp_review_feedback.set_text("");
    star_chosen_ = false;
    load_rate_by_user();
    panel_rate_rating.set_active(false);
    panel_rate_feedback.set_active(true);
}

void Bramik_rate::btn_close_rate_feedback() {
    ++opening_;  // an answer still on its way fills nothing now
    panel_rate_feedback.set_active(false);
    panel_rate_rating.set_active(true);
}

void Bramik_rate::load_rate_by_user() {
    const std::uint64_t opening = ++opening_;
    const std::string user = logged_in_user_id();
    if (!host_ || user.empty()) return;
    Form form = host_->frm_act("get_rate");
    form.add("user_id", user);
    form.add("app_id", host_->Bramikstore_AppId);
    host_->send_hide(std::move(form), ActionText(*this, [this, opening](const std::string& data) {
                         if (opening == opening_) act_done_get_rate(data);
                     }));
}

void Bramik_rate::act_done_get_rate(const std::string& s_data) {
    log_line("Get rate:" + s_data);
    const std::optional<json::Value> answer = json::parse(s_data, "Rating");
    if (!answer || !answer->is_object()) return;
    // What the person began to write or chose meanwhile stays.
    if (const auto comment = json::member_text(*answer, "comment"); comment && inp_review_feedback.text().empty())
        inp_review_feedback.set_text(*comment);
    if (const auto star = json::member_text(*answer, "star"); star && !star_chosen_) {
        int count = 0;
        const auto [end, ec] = std::from_chars(star->data(), star->data() + star->size(), count);
        // A count the form cannot show lights nothing rather than every star or none by accident.
        if (ec == std::errc() && end == star->data() + star->size() && count >= 1 &&
            count <= static_cast<int>(img_star_feedback.size())) {
            btn_sel_rate(count - 1);
            star_chosen_ = false;  // the server's choice, not the person's
        }
    }
}

void Bramik_rate::btn_submit_rate_feedback() {
    if (!host_) return;
    const std::string review = inp_review_feedback.text();
    if (index_star_feedback == -1 && blank(review)) return;
    Form form = host_->frm_act("submit_rate");
    form.add("app_id", host_->Bramikstore_AppId);
    form.add("inp_review", review);
    form.add("star_feedback", std::to_string(index_star_feedback));
    form.add("user_id", logged_in_user_id());
    host_->send_hide(std::move(form), ActionText(*this, [this](const std::string& data) { done_sumbit_feedback(data); }),
                     ActionText(*this, [this](const std::string& data) { show_refusal(data); }));
}

void Bramik_rate::done_sumbit_feedback(const std::string& s_data) {
    if (!host_) return;
    // A refusal in the answer ("error" "1") is the server's message, not a thanks.
    const std::optional<json::Value> answer = json::parse(s_data, "Rating");
    if (answer && answer->is_object() && json::member_text_or_empty(*answer, "error") == "1") {
        show_refusal(s_data);
        return;
    }
    const Prefs& p = services_.prefs;
    host_->show_msg(tr_text(p, "send_feedback", "Send Feedback"),
                    tr_text(p, "rate_thanks", "Send your comments to the successful developer. Thanks for your feedback!"),
                    Msg_Icon::Success);
}

void Bramik_rate::show_refusal(const std::string& s_data) {
    if (!host_) return;
    const std::optional<json::Value> answer = json::parse(s_data, "Rating");
    if (!answer || !answer->is_object()) return;  // no message to show: as a failed request, nothing
    const std::string key = json::member_text_or_empty(*answer, "msg");
    const std::string english = json::member_text_or_empty(*answer, "msg_en");
    if (key.empty() && english.empty()) return;
    const Prefs& p = services_.prefs;
    // The key names a text of the language pack; a stored value a component owns (the login) is never
    // one, whatever the server says.
    const bool text_key = !key.empty() && !services_.prefs.owners().owner_of(key);
    host_->show_msg(tr_text(p, "send_feedback", "Send Feedback"), text_key ? tr_text(p, key, english) : english,
                    Msg_Icon::Error);
}
