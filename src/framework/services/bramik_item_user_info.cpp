#include "framework/services/bramik_item_user_info.h"

#include "framework/core/bramik.h"
#include "framework/core/bramik_links.h"
#include "framework/services/bramik_account.h"
#include "platform/json.h"
#include "platform/url.h"

std::string user_field_link(const std::string& type, const std::string& value, const std::string& map_web) {
    if (value.empty()) return {};
    // The value is the account's, typed by anyone: encoded, it stays one address or number and cannot
    // add a subject, a body or a second recipient to the link.
    if (type == "5") return "mailto:" + percent_encode(value, "@");
    if (type == "7") return value;
    if (type == "8") return "tel:" + percent_encode(value, "+");
    // The address link of the map links: the web map's search for it.
    if (type == "9") return map_web + "/maps?q=" + percent_encode(value);
    return {};
}

void Bramik_item_user_info::bind(Binder& row) {
    img_icon = row.get<ImageElement>("img_icon");
    txt_title = row.get<Text>("txt_title");
    txt_value = row.get<Text>("txt_value");
    img_bg = row.get<ImageElement>("img_bg");
    host_ = row.component<Bramik>("Bramik", "Bramik_item_user_info");
    account_ = row.component<Bramik_account>("Bramik", "Bramik_item_user_info");
    row.itself<Button>("click").on_click(*this, [this] { click(); });
}

void Bramik_item_user_info::set_val_en(const std::string& s_data, const std::string& s_val) {
    std::string shown;
    const auto options = json::parse(s_data, "Field options");
    std::size_t index = 0;
    bool number = !s_val.empty() && s_val.size() <= 9;
    for (const char c : s_val) number = number && c >= '0' && c <= '9';
    if (number) index = static_cast<std::size_t>(std::stoul(s_val));
    // An index outside the options shows nothing rather than another option or whatever lies beyond.
    if (number && options && options->is_array() && index < options->size())
        shown = json::text_form((*options)[index]).value_or("");
    txt_value.set_text(shown);
}

void Bramik_item_user_info::click() {
    if (!act.empty()) {
        if (account_) account_->act_btn_filed_info_user(act);
        return;
    }
    if (!host_ || !account_) return;
    const std::string link = user_field_link(type, txt_value.text(), account_->map_url);
    if (!link.empty()) open_tapped_link(*host_, link, "Account view");
}
