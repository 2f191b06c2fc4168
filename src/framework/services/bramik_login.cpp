/*
 * Logs a user in against the server, keeps that login across restarts and undoes it again. A login
 * answer goes from the form through act_user_login to set_data_user_login, which fills the three
 * login strings, writes them to the two stores, starts the avatar download and raises the login
 * event. delete_data_user_login walks the same path backwards. The id decides the state: an empty
 * s_id_user_login means nobody is logged in, whatever else is held. Panel widgets are bound when
 * their panel is first made, so a method has to make or show a panel before it fills the fields.
 */
#include "framework/services/bramik_login.h"

#include "framework/services/bramik_account.h"
#include "framework/services/bramik_lang.h"
#include "platform/culture.h"
#include "platform/log.h"

namespace {
// The record as the preferences store keeps it: everything but the password value.
json::Value without_password(json::Value record) {
    // The record is taken by value, so only this copy loses the member. set_data_user_login still
    // reads "user_password" from its own argument after calling this. A value that is not an
    // object is returned unchanged.
    if (record.is_object()) record.erase("user_password");
    return record;
}

bool web_address(const std::string& a) {
    const std::string l = lower(a.substr(0, 8));
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}
}  // namespace

Bramik_login::Bramik_login(Services& services, SceneObject& /*self*/)
    : Component(&services.loop), services_(services), avatar_download_(&services.loop) {}

// A download waiting for its answer would go on to use this object's fields, so it is stopped
// before they are destroyed.
Bramik_login::~Bramik_login() { avatar_download_.stop_routines(); }

void Bramik_login::bind(Binder& b) {
    // The login's own keys (the host held the first two until now); the password value's old key too, so
    // no language pack writes a password into the store.
    b.own_keys(services_.prefs.owners(), "Bramik_login",
               {{"data_user_login"}, {"id_user_login"}, {"login_username"}, {kPasswordKey}});
    host_ = b.component<Bramik>("Bramik", "Bramik_login");
    lang_ = b.component<Bramik_lang>("Bramik", "Bramik_login");
    account_ = b.component<Bramik_account>("Bramik", "Bramik_login");

    // Both panels are made on their first showing.
    panel_account_login = b.lazy(*this, "panel_account_login", [this](Binder& login) {
        inp_login_username = login.get<InputField>("inp_login_username");
        inp_login_password = login.get<InputField>("inp_login_password");
        login.get<Button>("user_login").on_click(*this, [this] { user_login(); });
        login.get<Button>("show_lost_password").on_click(*this, [this] { show_lost_password(); });
        login.get<Button>("show_list_lang_in_login").on_click(*this, [this] { show_list_lang_in_login(); });
        login.get<Button>("close").on_click(*this, [this] {
            if (host_) host_->close();
        });
        inp_login_password.set_content_kind(InputKind::Password);
    });

    panel_account_lost_password = b.lazy(*this, "panel_account_lost_password", [this](Binder& lost) {
        inp_lost_password = lost.get<InputField>("inp_lost_password");
        panel_temp_password = lost.get<Panel>("panel_temp_password");
        inp_temp_password = lost.get<InputField>("inp_temp_password");
        inp_temp_password.set_content_kind(InputKind::Password);
        img_view_temp_pass_ = lost.get<ImageElement>("img_view_temp_pass");
        lost.get<Button>("btn_view_temp_pass").on_click(*this, [this] { btn_view_temp_pass(); });
        lost.get<Button>("get_passowrd").on_click(*this, [this] { get_passowrd(); });
        lost.get<Button>("login_with_temp_password").on_click(*this, [this] { login_with_temp_password(); });
        lost.get<Button>("show_login").on_click(*this, [this] { show_login(); });
        lost.get<Button>("close").on_click(*this, [this] {
            if (host_) host_->close();
        });
    });

    // The app's way to the login (the meter's settings), where its scene has one; in a panel made when
    // first shown, it is bound then and shows who is logged in at that moment.
    bind_login_button(b);
    // The picture is refreshed only when this panel really holds one; a panel with just the button
    // needs no redraw.
    b.each_lazy(*this, [this](Binder& panel) {
        if (bind_login_button(panel)) check_btn_login();
    });
    icon_user_login_true = asset_picture("icon_user_login_true");
    icon_user_login_false = asset_picture("icon_user_login_false");
    icon_view_pass_ = asset_picture("icon_view_pass");
    icon_no_view_pass_ = asset_picture("icon_no_view_pass");

    // Without a host neither the panels nor the events below are registered, and no start-up read
    // is arranged, so the login strings stay empty. Everything that needs the host has to stay
    // below this line.
    if (!host_) return;
    host_->register_panel(panel_account_login,
                          {.user_works_in = true, .gives_way_to_list_box = true, .on_close = nullptr});
    host_->register_panel(panel_account_lost_password,
                          {.user_works_in = true, .gives_way_to_list_box = false, .on_close = nullptr});
    host_->register_start(Start_stage::services, Action(*this, [this] { read_stored_login(); }));
    // The store was wiped: the login goes the whole way, its credential entry and avatar file too.
    host_->event_after_delete_all_data.add(*this, [this] { delete_data_user_login(); });
    // These are the three places where a password can sit in memory: the login in force, the typed
    // one and the temporary one. They are read when the event is raised, not here, so the current
    // values are given; empty ones are pushed too.
    host_->event_collect_log_secrets.add(*this, [this](std::vector<std::string>& s) {
        s.push_back(s_password_user_login);
        s.push_back(inp_login_password.text());
        s.push_back(inp_temp_password.text());
    });
}

// The order matters: both older places of the password value are emptied first, and only then is
// the credential store read into memory, so a value moved a moment ago is already picked up in
// this run. An entry already in the credential store wins over either older copy.
void Bramik_login::read_stored_login() {
    Prefs& prefs = services_.prefs;
    Credentials& store = services_.credentials;
    // An earlier version kept the password value in the preferences store, in the clear.
    if (const std::string* old = prefs.find_string(kPasswordKey)) {
        const std::string value = *old;
        if (!store.get(kPasswordKey)) store.set(kPasswordKey, value);
        if (auto r = prefs.delete_key(kPasswordKey); !r) log_line("Login: the old password entry could not be deleted: " + r.error());
    } else if (prefs.has_key(kPasswordKey)) {
        // Not a text: no password of ours, but nothing to keep either.
        if (auto r = prefs.delete_key(kPasswordKey); !r) log_line("Login: the old password entry could not be deleted: " + r.error());
    }
    s_data_user_login = prefs.get_string("data_user_login");
    s_id_user_login = prefs.get_string("id_user_login");
    // A record written by an earlier version may still hold the password value.
    if (s_data_user_login.find("user_password") != std::string::npos) {
        // The text search before this is only a cheap filter, since the word could also stand
        // inside some value. Parsing confirms that it is a member of the record before anything is
        // rewritten.
        if (auto record = json::parse(s_data_user_login, "Stored login"); record && record->is_object() &&
                                                                          json::member(*record, "user_password")) {
            // Read before the record is moved into without_password below; afterwards the member
            // is gone.
            const std::string value = json::member_text(*record, "user_password").value_or("");
            if (!value.empty() && !store.get(kPasswordKey)) store.set(kPasswordKey, value);
            if (auto text = json::dump(without_password(std::move(*record)))) {
                s_data_user_login = *text;
                if (auto r = prefs.set_string("data_user_login", s_data_user_login); !r)
                    log_line("Login: the stored record could not be rewritten: " + r.error());
            }
        }
    }
    // A password counts only together with an id. With no stored id the memory copy stays empty
    // even if the credential store has an entry, which agrees with is_user_login.
    s_password_user_login = s_id_user_login.empty() ? std::string() : store.get(kPasswordKey).value_or("");
    check_btn_login();
}

// Serves as both the login and the account view. A kept record that parses to an object goes to
// the account component; with no record, an unreadable one or no account component, the login
// panel opens with the last user name filled in.
void Bramik_login::show_login() {
    if (!host_) return;
    Bramik& h = *host_;
    h.hide_all_panel();
    h.Canvas_bramik.set_active(true);
    std::optional<json::Value> record;
    if (!s_data_user_login.empty()) record = json::parse(s_data_user_login, "Stored login");
    if (record && record->is_object() && account_) {
        account_->show_info_user_by_data(*record);
    } else {
        // Shown before the field is filled, because the first showing is what binds
        // inp_login_username.
        panel_account_login.set_active(true);
        inp_login_username.set_text(services_.prefs.get_string("login_username"));
    }
    h.set_gamepad_in_framework(true);
}

void Bramik_login::user_login() {
    if (!host_) return;
    Form form = host_->frm_act("login");
    form.add("login_username", inp_login_username.text());
    form.add("login_password", inp_login_password.text());
    host_->send(std::move(form), ActionText(*this, [this](const std::string& data) { act_user_login(data); }));
}

// Sorts the answer into three cases. "error" of "1" is a refusal and shows the server's message;
// "0" with a usable record is a login; all else is reported as unreadable.
void Bramik_login::act_user_login(const std::string& data) {
    if (!host_) return;
    const std::optional<json::Value> answer = json::parse(data, "Login");
    if (!answer || !answer->is_object()) return;  // not an answer: nothing changes, as after a failed request
    const Prefs& p = services_.prefs;
    const std::string error = json::member_text(*answer, "error").value_or("");
    const std::string title = tr_text(p, "login", "Login");
    // set_data_user_login runs inside this condition, and only for "0". For {"error":"0"} without
    // a "user_id" it returns false and the branch is taken; for {"error":"2"} it is not called at
    // all. Past this block the answer is either a refusal or a login that is already in force.
    if (error != "1" && !(error == "0" && set_data_user_login(*answer))) {
        // Neither a refusal nor a login (no id, an unknown "error"): nothing is stored.
        log_line("Login: the answer is not a login; nothing is stored");
        const std::string msg = json::member_text_or_empty(*answer, "msg");
        host_->show_msg(title,
                        msg.empty() ? tr_text(p, "login_answer_bad", "The server's answer could not be read. Try again.")
                                    : tr_text(p, msg, json::member_text_or_empty(*answer, "msg_en")),
                        Msg_Icon::Error);
        return;
    }
    if (error == "1") {
        host_->show_msg(title,
                        tr_text(p, json::member_text_or_empty(*answer, "msg"), json::member_text_or_empty(*answer, "msg_en")),
                        Msg_Icon::Error);
        return;
    }
    // Logged in: the typed password has done its work.
    inp_login_password.set_text("");
    const std::string user_lang = json::member_text_or_empty(*answer, "user_lang");
    // The pack is fetched only when the user's language is named and differs from the stored one:
    // with "en" stored, "vi" starts a download, while "en" or an empty value leaves the texts
    // alone.
    if (services_.prefs.get_string("lang") != user_lang && !user_lang.empty() && lang_) lang_->dowwnload_lang_by_key(user_lang);
    // This key is not removed by delete_data_user_login, so show_login can offer the name again
    // after a logout.
    if (auto r = services_.prefs.set_string("login_username", inp_login_username.text()); !r)
        log_line("Login: the user name could not be stored: " + r.error());
    // set_data_user_login does not switch the button to its logged-in icon, so that is done here.
    check_btn_login();
    if (account_) account_->show_info_user_by_data(*answer);
}

// The id check and the conversion to text come before the first assignment, which is what keeps
// the old login whole when false is returned. A failed store write does not make it false: the
// login then holds in memory. The event comes last, so listeners find the new strings in place.
bool Bramik_login::set_data_user_login(const json::Value& data_user) {
    if (!data_user.is_object()) return false;
    const std::string id = json::member_text(data_user, "user_id").value_or("");
    if (id.empty()) {
        log_line("Login: a user record without \"user_id\" is not stored");
        return false;
    }
    const std::optional<std::string> text = json::dump(without_password(data_user));
    if (!text) return false;
    s_id_user_login = id;
    s_password_user_login = json::member_text(data_user, "user_password").value_or("");
    s_data_user_login = *text;
    {
        // The record and its id land together, or neither does (the login then holds for this run).
        Prefs& prefs = services_.prefs;
        Prefs::Transaction tx(prefs);
        Prefs::Result r = prefs.set_string("data_user_login", s_data_user_login);
        // Each step runs only if the one before succeeded, so a failed first write skips both the
        // second and the commit.
        if (r) r = prefs.set_string("id_user_login", s_id_user_login);
        if (r) r = tx.commit();
        if (!r) log_line("Login: not stored for the next start: " + r.error());
    }
    // A record without a password value also removes the old entry. Otherwise read_stored_login
    // would pair the former user's password with the new id at the next start.
    if (s_password_user_login.empty()) services_.credentials.erase(kPasswordKey);
    else services_.credentials.set(kPasswordKey, s_password_user_login);
    // A new record's avatar replaces any still coming for the one before.
    forget_avatar_download();
    const std::string avatar = json::member_text_or_empty(data_user, "avatar");
    // The routine draws into img_btn_login, so it is not started while no picture is bound; no
    // avatar file is written then either.
    if (img_btn_login && !avatar.empty()) avatar_download_.start(download_avatar(avatar));
    event_after_login_user.invoke();
    return true;
}

// The address is taken by value because the routine outlives the call: the caller's string is gone
// by the time the wait ends, while a parameter held by value lives in the routine's own frame.
Routine Bramik_login::download_avatar(std::string address) {
    if (!web_address(address)) {
        log_line("Login: the avatar is not a web address; not downloaded");
        co_return;
    }
    // The routine's frame owns the request until it ends, so the answer can still be read after
    // the wait. The timeout is the host's, or 30 without a host.
    const std::unique_ptr<HttpRequest> request = services_.http.get(address, host_ ? host_->request_timeout_s : 30);
    co_await finished(*request);
    if (!request->succeeded()) {
        log_line(request->error());
        co_return;
    }
    const std::string& body = request->text();
    // Kept at the size a profile picture is shown; a picture declaring more pixels is refused unread.
    auto img = Image::decode_fitted(std::vector<std::uint8_t>(body.begin(), body.end()), kAvatarBox, kAvatarBox,
                                    kMaxAvatarPixels);
    if (!img) {
        log_line("Login: the avatar is not a picture the app takes; the button keeps its picture");
        co_return;
    }
    // Encoded before the picture is moved away on the next line. The file holds the fitted picture
    // as PNG, not the bytes that were downloaded.
    if (host_) host_->save_file("avatar", img->encode_png());
    img_btn_login.set_picture(Bramik::to_picture(std::move(*img)));
    // The scene's tint belongs to the two login icons, so it is replaced with white for the
    // avatar; check_btn_login puts the tint back.
    img_btn_login.set_color({1, 1, 1, 1});
}

void Bramik_login::forget_avatar_download() { avatar_download_.stop_routines(); }

// Memory is cleared first, so the login ends for this run even if the store refuses.
// check_btn_login then finds an empty id and shows the logged-out icon, and the event is raised
// once all of this is done. It may also run with nobody logged in, after a wipe of all data.
void Bramik_login::delete_data_user_login() {
    s_data_user_login.clear();
    s_id_user_login.clear();
    s_password_user_login.clear();
    {
        Prefs& prefs = services_.prefs;
        Prefs::Transaction tx(prefs);
        Prefs::Result r = prefs.delete_key("data_user_login");
        if (r) r = prefs.delete_key("id_user_login");
        if (r) r = tx.commit();
        if (!r) log_line("Login: the stored login could not be deleted: " + r.error());
    }
    services_.credentials.erase(kPasswordKey);
    // A download still running would write the file again after it is gone.
    forget_avatar_download();
    if (host_) host_->delete_file("avatar");
    check_btn_login();
    event_after_logout_user.invoke();
}

// Button and picture are looked up separately: a button without a picture still opens the login,
// but the result is false. When a later panel holds a picture too, that one replaces the earlier
// as the picture kept up to date.
bool Bramik_login::bind_login_button(Binder& b) {
    if (const Button open = b.opt<Button>("btn_show_login")) open.on_click(*this, [this] { show_login(); });
    const ImageElement img = b.opt<ImageElement>("img_btn_login");
    if (!img) return false;
    img_btn_login = img;
    // Taken at binding, before check_btn_login or an avatar changes the colour, so it is the
    // scene's own tint.
    img_btn_login_tint_ = img_btn_login.color();
    return true;
}

// Needed after each change of the id. The logged-in icon is set first and the avatar file is then
// asked for on top of it.
void Bramik_login::check_btn_login() {
    if (!img_btn_login) return;
    img_btn_login.set_color(img_btn_login_tint_);
    if (s_id_user_login.empty()) {
        img_btn_login.set_picture(icon_user_login_false);
        return;
    }
    img_btn_login.set_picture(icon_user_login_true);
    if (host_) host_->load_file_img("avatar", img_btn_login);
}

std::string Bramik_login::get_lang_user_login() const {
    const auto record = json::parse(s_data_user_login, "Stored login");
    return record ? json::member_text_or_empty(*record, "user_lang") : std::string();
}

// Looks through "list_info" for the entry whose "id_name" is the key and gives its "val". With
// [{"id_name":"phone","val":"123"}] the key "phone" gives "123". The first match wins, and an
// entry without "id_name" matches no key, not even an empty one. A missing record, list or entry
// gives an empty text, so a caller cannot tell these from an empty value.
std::string Bramik_login::get_data_user_login(const std::string& key_data) const {
    const auto record = json::parse(s_data_user_login, "Stored login");
    if (!record) return {};
    const json::Value* list = json::member(*record, "list_info");
    if (!list || !list->is_array()) return {};
    for (const json::Value& field : *list)
        if (json::member_text(field, "id_name") == key_data) return json::member_text_or_empty(field, "val");
    return {};
}

void Bramik_login::show_list_lang_in_login() {
    if (lang_) lang_->show_list_lang(ActionText(*this, [this](const std::string& s) { act_after_sel_lang_login(s); }));
}

// Which language was chosen does not matter here; the callback only brings the person back from
// the list to the login.
void Bramik_login::act_after_sel_lang_login(const std::string& /*s_data*/) { show_login(); }

void Bramik_login::show_lost_password() {
    if (!host_) return;
    host_->hide_all_panel();
    host_->Canvas_bramik.set_active(true);
    // This also binds the two widgets used below, which have to be reset while the panel is still
    // hidden, so that a temporary password from an earlier request does not reappear.
    panel_account_lost_password.make();  // emptied before it shows
    panel_temp_password.set_active(false);
    inp_temp_password.set_text("");
    panel_account_lost_password.set_active(true);
}

void Bramik_login::get_passowrd() {
    if (!host_) return;
    Form form = host_->frm_act("get_password");
    form.add("inp_info", inp_lost_password.text());
    host_->send(std::move(form), ActionText(*this, [this](const std::string& data) { get_password_done(data); }));
}

// Success needs a password in the answer and an "error" other than "1".
// {"error":"0","password":"ab12"} fills the masked field; {"error":"0"} alone shows the server's
// message as an error. A missing "error" beside a password counts as success, unlike in
// act_user_login.
void Bramik_login::get_password_done(const std::string& data) {
    if (!host_) return;
    const std::optional<json::Value> answer = json::parse(data, "Lost password");
    if (!answer || !answer->is_object()) return;
    const Prefs& p = services_.prefs;
    const std::string title = tr_text(p, "forgot_password", "Forgot password");
    const std::string msg = tr_text(p, json::member_text_or_empty(*answer, "msg"), json::member_text_or_empty(*answer, "msg_en"));
    const std::string password = json::member_text_or_empty(*answer, "password");
    if (json::member_text(*answer, "error") == "1" || password.empty()) {
        host_->show_msg(title, msg, Msg_Icon::Error);
        return;
    }
    // The temporary password goes into a masked field on the panel, not into the message's text, so it
    // is shown only to a person who asks to see it (and never in a screenshot or the driver's output).
    inp_temp_password.set_content_kind(InputKind::Password);
    // The icon is set along with the mask because btn_view_temp_pass may have left both in the
    // visible state after an earlier answer.
    img_view_temp_pass_.set_picture(icon_view_pass_);
    inp_temp_password.set_text(password);
    panel_temp_password.set_active(true);
    host_->show_msg(title, msg, Msg_Icon::Success);
}

// The field's own content kind is the only record of the state, so it is read before it is
// changed, and the icon follows the same value.
void Bramik_login::btn_view_temp_pass() {
    const bool masked = inp_temp_password.content_kind() == InputKind::Password;
    inp_temp_password.set_content_kind(masked ? InputKind::Standard : InputKind::Password);
    img_view_temp_pass_.set_picture(masked ? icon_no_view_pass_ : icon_view_pass_);
}

// Both texts are read first and written only after show_login, which fills the user name with the
// stored one and, on its first showing, binds the login fields. No request is sent; the person
// still presses the login button.
void Bramik_login::login_with_temp_password() {
    const std::string password = inp_temp_password.text();
    if (password.empty()) return;
    const std::string account = inp_lost_password.text();
    show_login();
    if (!panel_account_login.active()) return;  // someone is logged in: the account view shows instead
    inp_login_username.set_text(account);
    inp_login_password.set_text(password);
    // Cleared only once the login panel has the password; the early return above leaves it where
    // it was.
    inp_temp_password.set_text("");
    panel_temp_password.set_active(false);
}
