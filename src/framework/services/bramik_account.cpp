/*
 * Fills the host's list box with account views and forms, sends what was entered to the server and
 * acts on the answers. A view or form first opens the box with show_list_box, then adds its rows
 * through area(), which ties the rows' column to that opening. The function rows at the end carry
 * an action text that act_btn_filed_info_user turns into the next call, and that call reads the
 * entries back with form_rows(). Answers come back later as text, pass through object_of, and are
 * reported with show_answer. The login component holds the stored user record, which decides whose
 * account may be edited and is replaced or deleted after a successful change.
 */
#include "framework/services/bramik_account.h"

#include "framework/core/bramik_lost_internet.h"
#include "framework/services/bramik_login.h"
#include "platform/culture.h"
#include "platform/driver_table.h"
#include "platform/log.h"

namespace {
// A record's member as one JSON text (an option list kept by a row), or an empty text.
std::string json_text_of(const json::Value& record, const char* name) {
    // The member may hold its options as a JSON value or as a string that already contains JSON. A
    // string passes through unchanged, while an array such as ["a","b"] is written out as text, so
    // callers receive text in both cases. A missing member or a failed dump gives an empty text.
    const json::Value* m = json::member(record, name);
    if (!m) return {};
    if (m->is_string()) return m->get<std::string>();
    return json::dump(*m).value_or("");
}

// The six fields an update may change, in no particular order.
bool editable(const std::string& id_name) {
    // Only the update form asks this. A stored record's "avatar" field is not in the list, so it
    // adds no second avatar row beside the one show_update_info_user makes itself.
    for (const char* n : {"name", "sdt", "address", "email", "sex", "status"})
        if (id_name == n) return true;
    return false;
}
}  // namespace

Bramik_account::Bramik_account(Services& services, SceneObject& /*self*/) : Component(&services.loop), services_(services) {}

void Bramik_account::bind(Binder& b) {
    host_ = b.component<Bramik>("Bramik", "Bramik_account");
    login_ = b.component<Bramik_login>("Bramik", "Bramik_account");
    internet_ = b.component<Bramik_lost_internet>("Bramik", "Bramik_account");
    tmpl_rows_area_ = b.tmpl("account_rows");
    rows_info_ = b.rows<Bramik_item_user_info>("item_user_info");
    rows_edit_ = b.rows<Bramik_item_user_edit>("item_user_edit");
    icon_user_info = asset_picture("icon_user_login_true");
    icon_user_edit = asset_picture("icon_user_edit");
    icon_user_change_password = asset_picture("icon_user_change_password");
    icon_user_logout = asset_picture("icon_user_logout");
    icon_user_register = asset_picture("icon_new_guest");
    const Config& c = services_.config;
    // The colour's present value is passed as the fallback, so the defaults in the class stay in
    // force when the configuration has no such key.
    color_edit = c.color("framework.color_edit", color_edit);
    color_change_password = c.color("framework.color_change_password", color_change_password);
    color_logout = c.color("framework.color_logout", color_logout);
    // Trailing slashes are cut below so that a path can be joined with exactly one. A text of
    // nothing but slashes ends up empty, and the empty test comes first because back() must not be
    // called on an empty string.
    map_url = c.text("meter.map_url", "https://www.google.com");
    while (!map_url.empty() && map_url.back() == '/') map_url.pop_back();
    // The login panel is made on its first showing.
    b.lazy(*this, "panel_account_login", [this](Binder& login) {
        // The button belongs to the lazily made panel, so it is looked up and wired in this
        // callback and not directly in bind().
        login.get<Button>("show_user_register").on_click(*this, [this] { show_user_register(); });
    });
}

std::optional<json::Value> Bramik_account::object_of(const std::string& data, const char* what) {
    auto v = json::parse(data, what);
    // Valid JSON of another kind, such as an array or a bare number, is turned away as well, so
    // the handlers can look up members without testing the kind again.
    if (!v || !v->is_object()) {
        log_line(std::string(what) + ": the answer is not an object; nothing changes");
        return std::nullopt;
    }
    return v;
}

void Bramik_account::show_answer(const std::string& title, const json::Value& answer, bool success) {
    if (!host_) return;
    // The message comes from the answer in two languages, and tr_text picks by the preferences.
    // Whether it counts as a success is the caller's decision, made from the answer's "error"
    // member.
    host_->show_msg(title,
                    tr_text(services_.prefs, json::member_text_or_empty(answer, "msg"),
                            json::member_text_or_empty(answer, "msg_en")),
                    success ? Msg_Icon::Success : Msg_Icon::Error);
}

// ------------------------------------------------------------------------------------------ the view

void Bramik_account::show_info_user_by_data(const json::Value& data_user_obj) {
    if (!host_) return;
    Bramik& h = *host_;
    const Prefs& p = services_.prefs;
    // The box must be opened before the first row is added: area() compares the box's opening
    // number and would otherwise hand out the column of the previous opening.
    h.show_list_box(tr_text(p, "acc_info", "Account Information"), icon_user_info);
    // Without a bound connection component the device counts as online. Offline, the rows still
    // appear and only their icon requests are left out.
    const bool online = !internet_ || internet_->is_online();
    std::size_t shown = 0;
    if (const json::Value* list = json::member(data_user_obj, "list_info"); list && list->is_array()) {
        for (const json::Value& field : *list) {
            // The count is of rows made, not of fields read, so fields skipped for an empty value
            // do not use up the limit. With 500 rows made, the next field in the list ends the
            // loop, and the function rows further down are still added.
            if (shown == kMaxRows) {
                log_line("Account view: the record has more than " + std::to_string(kMaxRows) + " fields; the rest are not shown");
                break;
            }
            const std::string val = json::member_text_or_empty(field, "val");
            // Tested before the row is made, so a field without a value leaves no blank row
            // behind.
            if (val.empty()) continue;
            Bramik_item_user_info* row = rows_info_.add(area());
            if (!row) break;
            ++shown;
            row->txt_title.set_text(
                tr_text(p, json::member_text_or_empty(field, "title"), json::member_text_or_empty(field, "title_en")));
            if (json::member(field, "val_update")) row->set_val_en(json_text_of(field, "val_update_en"), val);
            else row->txt_value.set_text(val);
            // The action and type are set only when the field carries them; otherwise the row
            // keeps the values it was made with.
            if (json::member(field, "act")) row->act = json::member_text_or_empty(field, "act");
            if (json::member(field, "type_update")) row->type = json::member_text_or_empty(field, "type_update");
            const std::string icon = json::member_text_or_empty(field, "icon");
            if (online && !icon.empty()) h.get_icon(icon, {row->img_icon});
        }
    }
    const std::string id = json::member_text_or_empty(data_user_obj, "user_id");
    // The function rows appear only on the view of the signed-in person's own account. The test
    // for an empty id matters: a record without "user_id" gives "", which would equal an empty
    // login id and offer the edit and logout rows on a stranger's view.
    if (login_ && !id.empty() && id == login_->get_id_user_login()) {
        add_field_user_func("edit", tr_text(p, "acc_edit", "Update info"),
                            tr_text(p, "acc_edit_tip", "Click this button to update your account information"),
                            icon_user_edit, color_edit);
        add_field_user_func("show_change_password", tr_text(p, "acc_change_pass", "Change Password"),
                            tr_text(p, "acc_change_pass_tip", "Click here to change the login password"),
                            icon_user_change_password, color_change_password);
        add_field_user_func("logout", tr_text(p, "logout", "Logout"),
                            tr_text(p, "logout_tip", "Click here to sign out of your account"), icon_user_logout,
                            color_logout);
    }
    // The avatar goes to the box's own icon, in place of the general account icon given when the
    // box was opened.
    const std::string avatar = json::member_text_or_empty(data_user_obj, "avatar");
    if (!avatar.empty()) h.get_icon(avatar, {h.img_box_icon});
    h.scrollbar_box_list_go_top();
}

// Adds a button-like row to a view or form. It is an info row and not an edit row, so form_rows()
// leaves it out and it is not sent as a field.
void Bramik_account::add_field_user_func(const std::string& act, const std::string& name, const std::string& tip,
                                         PictureRef icon, Rgba color) {
    if (!host_) return;
    Bramik_item_user_info* row = rows_info_.add(area());
    if (!row) return;
    row->img_icon.set_picture(std::move(icon));
    // The long tip goes in the title and the short name in the value, the reverse of what the
    // parameter names suggest.
    row->txt_title.set_text(tip);
    row->txt_value.set_text(name);
    row->act = act;
    row->img_bg.set_color(Color::from_bytes(color));
}

// Carries out a row's action text. The texts must match those given to add_field_user_func letter
// for letter, since one that matches no branch does nothing. "field_customer" is not given to any
// function row here; it can come from a record field's "act" member and is passed on to the
// event's listeners.
void Bramik_account::act_btn_filed_info_user(const std::string& s_act) {
    if (s_act == "logout") {
        if (!login_) return;
        login_->delete_data_user_login();
        login_->show_login();
    } else if (s_act == "register_user") {
        register_user();
    } else if (s_act == "edit") {
        show_update_info_user();
    } else if (s_act == "update_user") {
        update_user();
    } else if (s_act == "show_change_password") {
        show_change_password();
    } else if (s_act == "done_change_password") {
        done_change_password();
    } else if (s_act == "field_customer") {
        event_customer_user_field.invoke("field_customer");
    }
}

// ----------------------------------------------------------------------------------------- the forms

void Bramik_account::show_field_update_by_data(const json::Value& list_field, bool is_register) {
    // Adds one edit row for each usable field of a server list. A value that is not an array adds
    // nothing, so the caller's form keeps just its fixed rows.
    if (!list_field.is_array()) return;
    const Prefs& p = services_.prefs;
    std::size_t added = 0;
    for (const json::Value& field : list_field) {
        // Skipped fields do not count towards the limit, and neither do the avatar and Done rows,
        // which the callers add themselves.
        if (added == kMaxRows) {
            log_line("Account form: more than " + std::to_string(kMaxRows) + " fields; the rest are not shown");
            break;
        }
        const json::Value* id = json::member(field, "id_name");
        if (!id) continue;
        const std::string id_name = json::member_text_or_empty(field, "id_name");
        // Registration shows every field that has an "id_name", whereas an update takes only the
        // editable ones. A stored list with "name" and "user_id" gives two rows when registering
        // but only the "name" row when updating.
        if (!is_register && !editable(id_name)) continue;
        const std::string title = tr_text(p, json::member_text_or_empty(field, "title"), json::member_text_or_empty(field, "title_en"));
        const std::string val = json::member_text_or_empty(field, "val");
        // The presence of "val_update_en" makes the field a drop-down: both option lists go along
        // as JSON text, with "val" as the selected entry. Any other field becomes a plain row
        // whose kind is given by "type_update".
        Bramik_item_user_edit* row =
            json::member(field, "val_update_en")
                ? add_field_user_edit_select_down(id_name, title, json_text_of(field, "val_update"),
                                                  json_text_of(field, "val_update_en"), val)
                : add_field_user_edit(id_name, title, json::member_text_or_empty(field, "type_update"), val);
        if (!row) break;
        ++added;
    }
}

Bramik_item_user_edit* Bramik_account::add_field_user_edit(const std::string& s_id_name, const std::string& s_title,
                                                           const std::string& s_type, const std::string& s_val) {
    if (!host_) return nullptr;
    Bramik_item_user_edit* row = rows_edit_.add(area());
    if (!row) return nullptr;
    // This name is the key under which the row's value is sent later, and also how the avatar and
    // password rows are found again, so it must be the server's field name and not the translated
    // title.
    row->s_name = s_id_name;
    row->txt_title.set_text(s_title);
    row->set_data(s_type, s_val);
    // This depends on the field name and not on the type, so only a row named "avatar" has its
    // picture loaded here.
    if (s_id_name == "avatar") host_->load_file_img("avatar", row->img_avatar);
    return row;
}

Bramik_item_user_edit* Bramik_account::add_field_user_edit_select_down(const std::string& s_id_name,
                                                                       const std::string& s_title,
                                                                       const std::string& s_val_update,
                                                                       const std::string& s_val_update_en,
                                                                       const std::string& s_val_sel) {
    if (!host_) return nullptr;
    Bramik_item_user_edit* row = rows_edit_.add(area());
    if (!row) return nullptr;
    row->s_name = s_id_name;
    row->txt_title.set_text(s_title);
    row->set_data_select_down(s_val_update, s_val_update_en, s_val_sel);
    return row;
}

Container Bramik_account::area() {
    if (!host_) return {};
    // The column is reused while the opening number stays the same. If it was made at opening 4
    // and the box is now at 5, the first row added makes a new column and stores 5, and later rows
    // join it. The test of area_ itself covers the first use, when no column exists whatever the
    // number is.
    if (!area_ || area_opening_ != host_->box_opening()) {
        area_ = Container(host_->area_body_box.add(tmpl_rows_area_));
        area_opening_ = host_->box_opening();
    }
    return area_;
}

std::vector<Bramik_item_user_edit*> Bramik_account::form_rows() const {
    std::vector<Bramik_item_user_edit*> out;
    if (!host_) return out;
    // Makes the same comparison as area() but does not create a column. Rows left from an earlier
    // opening are thus not read as the current form, and a form without rows gives an empty list.
    if (!area_ || area_opening_ != host_->box_opening()) return out;
    for (const Element& e : area_.children())
        if (auto* row = row_of<Bramik_item_user_edit>(e)) out.push_back(row);
    return out;
}

Bramik_item_user_edit* Bramik_account::avatar_row() const {
    // form_rows() compares opening numbers but does not ask whether the box is showing, so that is
    // tested here. The type "6" is the one show_update_info_user gives its avatar row.
    if (!host_ || !host_->panel_box.active()) return nullptr;
    for (Bramik_item_user_edit* row : form_rows())
        if (row->s_name == "avatar" && row->s_type == "6") return row;
    return nullptr;
}

// Registration.

void Bramik_account::show_user_register() {
    if (!host_) return;
    // The fields of the registration form come from the server, so nothing opens until the answer
    // arrives. Plain send is enough here because this request only fetches a form.
    host_->send(host_->frm_act("show_register"),
                ActionText(*this, [this](const std::string& data) { act_show_user_register(data); }));
}

void Bramik_account::act_show_user_register(const std::string& data) {
    if (!host_) return;
    // The answer is checked before the login panel is hidden, so an unusable one leaves the person
    // where they were.
    const auto answer = object_of(data, "Registration form");
    if (!answer) return;
    Bramik& h = *host_;
    const Prefs& p = services_.prefs;
    if (login_) login_->panel_account_login.set_active(false);
    h.show_list_box(tr_text(p, "register", "Sign up for an account"), icon_user_register);
    if (const json::Value* list = json::member(*answer, "list_info")) show_field_update_by_data(*list, true);
    add_field_user_func("register_user", tr_text(p, "done", "Done"),
                        tr_text(p, "done_tip", "After filling out the above information or click this button to complete"),
                        h.icon_msg_success, color_change_password);
    h.scrollbar_box_list_go_top();
}

void Bramik_account::register_user() {
    if (!host_) return;
    Form form = host_->frm_act("register");
    for (const Bramik_item_user_edit* row : form_rows()) form.add(row->s_name, row->get_val());
    // The server may have made the account by the time the person gives up waiting: its answer counts.
    host_->send_lasting(std::move(form), ActionText(*this, [this](const std::string& data) { act_register_user(data); }));
}

void Bramik_account::act_register_user(const std::string& data) {
    // The answer arrives after register_user has returned, so the host is tested again and not
    // assumed to be still there. The other answer handlers do the same.
    if (!host_) return;
    const auto answer = object_of(data, "Registration");
    if (!answer) return;
    // Only an "error" of "0" counts as success; a missing member is a failure too. On failure the
    // form stays open with its entries, so the person can correct them and send again.
    const bool ok = json::member_text(*answer, "error") == "0";
    if (ok) host_->panel_box.set_active(false);
    show_answer(tr_text(services_.prefs, "register", "Register Account"), *answer, ok);
}

// Account update.

void Bramik_account::show_update_info_user() {
    if (!host_ || !login_) return;
    // Clears the choice from an earlier opening. Without this, a picture picked in a form that was
    // then abandoned would be sent with the next update.
    is_change_avatar = false;
    data_avatar_user.clear();
    const Prefs& p = services_.prefs;
    host_->show_list_box(tr_text(p, "acc_edit", "Update Account"), icon_user_edit);
    // The avatar row is fixed and comes first, since the stored fields are filtered by editable(),
    // which leaves the avatar out. If the stored login cannot be parsed, the form still opens with
    // this row and Done.
    add_field_user_edit("avatar", tr_text(p, "user_avatar", "Avatar"), "6", "");
    if (const auto record = json::parse(login_->s_data_user_login, "Stored login"))
        if (const json::Value* list = json::member(*record, "list_info")) show_field_update_by_data(*list, false);
    add_field_user_func("update_user", tr_text(p, "done", "Done"),
                        tr_text(p, "done_tip", "Click here to complete the update"), host_->icon_msg_success,
                        color_change_password);
    host_->scrollbar_box_list_go_top();
}

void Bramik_account::set_data_field_avatar_for_update_user(const Image& photo) {
    // The flag follows the encoded bytes: if encoding yields nothing, no picture counts as chosen,
    // even when an earlier one had been, and update_user sends no file.
    data_avatar_user = photo.encode_png();
    is_change_avatar = !data_avatar_user.empty();
}

void Bramik_account::update_user() {
    if (!host_ || !login_) return;
    Form form = host_->frm_act("update_account");
    // The account's id and language come from the login and not from form rows, because the form
    // shows neither.
    form.add("user_id", login_->get_id_user_login());
    form.add("user_lang", login_->get_lang_user_login());
    for (const Bramik_item_user_edit* row : form_rows()) {
        if (row->s_type == "6") {
            // The avatar goes as a file, and only when a new picture was chosen.
            if (is_change_avatar) form.add_file({"avatar", "avatar.png", "image/png", data_avatar_user});
            // Changed or not, the avatar row must not fall through to the line below, which would
            // send its value as a text field.
            continue;
        }
        form.add(row->s_name, row->get_val());
    }
    host_->send_lasting(std::move(form), ActionText(*this, [this](const std::string& data) { done_update_user(data); }));
}

void Bramik_account::done_update_user(const std::string& data) {
    if (!host_ || !login_) return;
    const auto answer = object_of(data, "Account update");
    if (!answer) return;
    const std::string title = tr_text(services_.prefs, "acc_edit", "Update Account");
    // A refusal leaves both the form and the stored login untouched. Only past this point is the
    // box closed and the record replaced.
    if (json::member_text(*answer, "error") != "0") {
        show_answer(title, *answer, false);
        return;
    }
    host_->panel_box.set_active(false);
    show_answer(title, *answer, true);
    // The server's record replaces the stored one; an answer that is no record leaves the login as it was.
    if (!login_->set_data_user_login(*answer)) log_line("Account update: the answer holds no user record; the stored login stays");
    login_->check_btn_login();
}

// Password change.

void Bramik_account::show_change_password() {
    if (!host_ || !login_) return;
    const Prefs& p = services_.prefs;
    host_->show_list_box(tr_text(p, "acc_change_pass", "Change password"), icon_user_change_password);
    // The current password is asked for only when the login holds one, so the form has two or
    // three entry rows. done_change_password makes the same test before sending "password", and
    // the two must stay in step.
    if (!login_->s_password_user_login.empty())
        add_field_user_edit("password", tr_text(p, "inp_pass_current", "Enter your current password"), "3", "");
    add_field_user_edit("password_new", tr_text(p, "inp_pass_new", "Enter your new password"), "3", "");
    add_field_user_edit("password_re_new", tr_text(p, "inp_pass_rep_new", "Re -enter your new password"), "3", "");
    add_field_user_func("done_change_password", tr_text(p, "done", "Done"),
                        tr_text(p, "done_tip", "Click here to complete the password change"), host_->icon_msg_success,
                        color_change_password);
    host_->scrollbar_box_list_go_top();
}

void Bramik_account::done_change_password() {
    if (!host_ || !login_) return;
    Form form = host_->frm_act("change_password");
    form.add("user_id", login_->get_id_user_login());
    form.add("user_lang", login_->get_lang_user_login());
    // The entries are picked by name and not by position, because the first row may be absent. An
    // entry whose row is not found stays empty.
    std::string current, fresh, again;
    for (const Bramik_item_user_edit* row : form_rows()) {
        if (row->s_name == "password") current = row->get_val();
        else if (row->s_name == "password_new") fresh = row->get_val();
        else if (row->s_name == "password_re_new") again = row->get_val();
    }
    if (!login_->s_password_user_login.empty()) form.add("password", current);
    form.add("password_new", fresh);
    form.add("password_re_new", again);
    host_->send_lasting(std::move(form), ActionText(*this, [this](const std::string& data) { act_change_password(data); }));
}

void Bramik_account::act_change_password(const std::string& data) {
    if (!host_ || !login_) return;
    const auto answer = object_of(data, "Password change");
    if (!answer) return;
    const std::string title = tr_text(services_.prefs, "acc_change_pass", "Change Password");
    const bool ok = json::member_text(*answer, "error") == "0";
    if (ok) host_->panel_box.set_active(false);
    show_answer(title, *answer, ok);
    // The stored login belongs to the old password, so it is dropped once the change has
    // succeeded. After a failure it is kept and the form stays open.
    if (ok) login_->delete_data_user_login();
}

// Any account by id.

void Bramik_account::show_user_by_id(const std::string& s_id_user, const std::string& s_lang_user) {
    if (!host_) return;
    Form form = host_->frm_act("get_user_by_id");
    form.add("user_id", s_id_user);
    form.add("user_lang", s_lang_user);
    host_->send(std::move(form), ActionText(*this, [this](const std::string& data) { done_show_user_buy_id(data); }));
}

void Bramik_account::show_user_by_id(const std::string& s_id_user, const std::string& s_lang_user, ActionText act_after) {
    // Stored before the request is sent, so it is in place whenever the answer comes.
    act_after_show_view_by_id = std::move(act_after);
    show_user_by_id(s_id_user, s_lang_user);
}

void Bramik_account::done_show_user_buy_id(const std::string& data) {
    if (!host_) return;
    const auto answer = object_of(data, "Account by id");
    // An answer that is not an object ends here, so the callback runs only after a view has been
    // shown. It receives the raw answer text and not the parsed object.
    if (!answer) return;
    show_info_user_by_data(*answer);  // the channel has hidden the loading panel
    if (act_after_show_view_by_id) {
        // Calling the copy keeps the running callable alive even if it assigns a new one to the
        // member.
        auto after = act_after_show_view_by_id;  // the callback may set another
        after(data);
    }
}

// --------------------------------------------------------------------------------------------- driver

void Bramik_account::add_driver_rows(DriverTable& table) {
    // A person choosing a picture file for the avatar of the update form open now: the file picker's
    // stand-in.
    table.add(*this, {"choose_avatar", "FILE", "choose the picture FILE for the avatar row of the open update form",
                      [this](DriverLine& line) {
                          const std::string file = line.rest();
                          if (file.empty()) return line.fail("no file");
                          Bramik_item_user_edit* row = avatar_row();
                          // Both are needed: an avatar row in the open form, and its avatar panel
                          // showing. Otherwise the command fails with a message and changes
                          // nothing.
                          if (!row || !row->panel_avatar.shown()) return line.fail("no update form with an avatar row is open");
                          const auto img = Image::load(file);
                          if (!img) return line.fail("not a picture: " + file);
                          // The picture is handed to the row, and only after it has loaded, so an
                          // unreadable file leaves the form as it was.
                          row->done_camera(*img);
                          return true;
                      }});
}
