/*
 * Drives one editable row of an account form. After bind has fetched the elements, set_data or
 * set_data_select_down hides them all, records the kind in s_type and shows the ones that kind
 * needs. get_val later uses s_type to decide whether the dropdown or the input holds the answer.
 * An avatar's picture takes another path: the camera or the library hands it to done_camera, which
 * passes it on to the account component.
 */
#include "framework/services/bramik_item_user_edit.h"

#include "framework/core/bramik.h"
#include "framework/services/bramik_account.h"
#include "platform/culture.h"
#include "platform/json.h"

namespace {
// A decimal index as the server writes it; none for anything else.
std::optional<int> index_of(const std::string& s) {
    // Nine digits at most keeps the number within a 32-bit int, so std::stoi below cannot throw:
    // "12" gives 12, while "", "-1" and "1234567890" give none.
    if (s.empty() || s.size() > 9) return std::nullopt;
    for (const char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(s);
}

// Codes not listed here, unknown ones included, become a plain text input.
InputKind kind_of(const std::string& code) {
    if (code == "3") return InputKind::Password;
    if (code == "4") return InputKind::Number;
    if (code == "5") return InputKind::Email;
    if (code == "8") return InputKind::Telephone;
    return InputKind::Standard;
}
}  // namespace

void Bramik_item_user_edit::bind(Binder& row) {
    item = row.root();
    txt_title = row.get<Text>("txt_title");
    inp_val = row.get<InputField>("inp_val");
    panel_input = row.get<Panel>("panel_input");
    dropdown_val = row.get<Dropdown>("dropdown_val");
    button_delete = row.get<Button>("btn_delete");
    button_view_pass = row.get<Button>("btn_view_pass");
    img_view_pass = row.get<ImageElement>("img_view_pass");
    panel_avatar = row.get<Panel>("panel_avatar");
    img_avatar = row.get<ImageElement>("img_avatar");
    host_ = row.component<Bramik>("Bramik", "Bramik_item_user_edit");
    account_ = row.component<Bramik_account>("Bramik", "Bramik_item_user_edit");
    icon_view_pass_ = asset_picture("icon_view_pass");
    icon_no_view_pass_ = asset_picture("icon_no_view_pass");
    button_view_pass.on_click(*this, [this] { btn_view_pass(); });
    button_delete.on_click(*this, [this] { btn_delete(); });
    row.get<Button>("btn_show_camera").on_click(*this, [this] { btn_show_camera(); });
    row.get<Button>("btn_show_list_photo_libary").on_click(*this, [this] { btn_show_list_photo_libary(); });
}

void Bramik_item_user_edit::btn_show_camera() {
    // The camera stays open over the form after a photo; its close (hide_camera) leaves the form.
    if (host_) host_->show_camera(ActionPhoto(*this, [this](const Image& photo) { done_camera(photo); }));
}

void Bramik_item_user_edit::btn_show_list_photo_libary() {
    // A pick closes only the library while the form is open under it.
    if (host_) host_->show_list_photo_camera(ActionPhoto(*this, [this](const Image& photo) { done_camera(photo); }));
}

// Both setters start here, so a row given a new kind keeps nothing of the old one on screen. The
// delete button is left as it is.
void Bramik_item_user_edit::hide_all_emp() {
    inp_val.set_active(false);
    panel_input.set_active(false);
    dropdown_val.set_active(false);
    panel_avatar.set_active(false);
    button_view_pass.set_active(false);
}

void Bramik_item_user_edit::set_data(const std::string& s_type_field, const std::string& s_val) {
    hide_all_emp();
    if (host_) inp_val.set_placeholder(tr_text(host_->services().prefs, "inp_tip", "Enter text..."));
    s_type = s_type_field;
    if (s_type == "2") return;  // a choice row is built by set_data_select_down
    if (s_type == "6") {
        panel_avatar.set_active(true);
        return;
    }
    inp_val.set_content_kind(kind_of(s_type));
    inp_val.set_text(s_val);
    inp_val.set_active(true);
    panel_input.set_active(true);
    // The input starts masked, so the toggle starts with the picture btn_view_pass uses for the
    // masked state.
    if (s_type == "3") {
        img_view_pass.set_picture(icon_view_pass_);
        button_view_pass.set_active(true);
    }
}

void Bramik_item_user_edit::set_data_select_down(const std::string& s_data_val, const std::string& s_val_en,
                                                 const std::string& s_val) {
    hide_all_emp();
    // Set here too, so get_val reads the dropdown even when set_data was not called first.
    s_type = "2";
    dropdown_val.set_active(true);
    val_select = s_data_val;
    val_select_en = s_val_en;
    const auto keys = json::parse(s_data_val, "Field options");
    const auto en = json::parse(s_val_en, "Field options");
    std::vector<std::string> options;
    // Options that do not parse as an array leave the list empty; nothing is then selected and
    // get_val returns an empty text.
    if (keys && keys->is_array()) {
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const std::string key = json::text_form((*keys)[i]).value_or("");
            const std::string english =
                en && en->is_array() && i < en->size() ? json::text_form((*en)[i]).value_or("") : std::string();
            // One option is added per key, even a blank one, so positions still match the stored
            // index. With two keys and one English text, the second key's fallback is empty.
            options.push_back(host_ ? tr_text(host_->services().prefs, key, english) : english);
        }
    }
    dropdown_val.set_options(options);
    // An index outside the options chooses none, rather than reading past the list.
    const auto index = index_of(s_val);
    // With three options, "2" selects the third, while "3" or an empty value gives -1.
    dropdown_val.select(index && *index < static_cast<int>(options.size()) ? *index : -1);
}

std::string Bramik_item_user_edit::get_val() const {
    if (s_type == "2") {
        // The same decimal form set_data_select_down reads back as s_val; -1 means no choice.
        const int i = dropdown_val.selected();
        return i >= 0 ? std::to_string(i) : std::string();
    }
    return inp_val.text();
}

// The picture is shown even without an account component, but it leaves the row only through that
// component: get_val never carries it.
void Bramik_item_user_edit::done_camera(const Image& photo) {
    img_avatar.set_picture(Bramik::to_picture(photo));
    img_avatar.set_color({1, 1, 1, 1});
    if (account_) account_->set_data_field_avatar_for_update_user(photo);
}

// The input's own content kind is the toggle's state, so no separate flag can disagree with it.
// s_type stays "3" throughout.
void Bramik_item_user_edit::btn_view_pass() {
    const bool masked = inp_val.content_kind() == InputKind::Password;
    img_view_pass.set_picture(masked ? icon_no_view_pass_ : icon_view_pass_);
    inp_val.set_content_kind(masked ? InputKind::Standard : InputKind::Password);
    // Hidden and shown again, so it redraws with the new kind.
    inp_val.set_active(false);
    inp_val.set_active(true);
}

void Bramik_item_user_edit::btn_delete() { item.destroy(); }
