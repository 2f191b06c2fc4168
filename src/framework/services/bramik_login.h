#pragma once
// The stored login: the login panel and its request, the login that survives restarts (the record and
// the id in the preferences store, the password value in the platform's credential store), the login
// button's picture with the avatar file, the queries other parts make on the login, logging out, and the
// lost-password panel with its request.
#include <string>

#include "framework/core/bramik.h"
#include "framework/core/bramik_event.h"
#include "platform/binder.h"
#include "platform/json.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/widgets.h"

class Bramik_account;
class Bramik_lang;

class Bramik_login : public Component {
public:
    Bramik_login(Services& services, SceneObject& self);
    ~Bramik_login() override;
    void bind(Binder& b) override;

    // The stored login; all empty while nobody is logged in.
    std::string s_data_user_login;      // the user record as JSON text, without its password value
    std::string s_id_user_login;
    std::string s_password_user_login;  // held in memory and in the credential store only

    Panel panel_account_login, panel_account_lost_password;
    ImageElement img_btn_login;  // the login button's picture; may be missing from the scene
    InputField inp_login_username, inp_login_password, inp_lost_password;
    // The temporary password a lost-password request gave, masked until the person asks to see it.
    InputField inp_temp_password;
    Panel panel_temp_password;
    PictureRef icon_user_login_true, icon_user_login_false;
    // Raised after every stored login (a login, an account update).
    On_event_change event_after_login_user;
    // Raised after the login is forgotten (logout, a changed password, all data erased).
    On_event_change event_after_logout_user;

    void show_login();
    void user_login();
    void act_user_login(const std::string& data);
    // Stores a user record as the current login. False, with nothing changed, for a record that is not a
    // login (no "user_id").
    bool set_data_user_login(const json::Value& data_user);
    void delete_data_user_login();
    void check_btn_login();

    // Queries of the stored login.
    const std::string& get_id_user_login() const { return s_id_user_login; }
    bool is_user_login() const { return !s_id_user_login.empty(); }
    std::string get_lang_user_login() const;
    std::string get_data_user_login(const std::string& key_data) const;

    void show_list_lang_in_login();
    void act_after_sel_lang_login(const std::string& s_data);
    void show_lost_password();
    void get_passowrd();
    void get_password_done(const std::string& data);
    // Opens the login panel with the account named on the lost-password panel and the temporary
    // password it was given, ready to log in.
    void login_with_temp_password();
    void btn_view_temp_pass();

    // Start-up: reads the stored login, moving a password an earlier version kept in the preferences
    // store into the credential store.
    void read_stored_login();

    // The credential store's entry and the earlier preferences key of the password value.
    static constexpr const char* kPasswordKey = "password_user_login";
    // The largest avatar picture taken, as its header declares it; it is kept at kAvatarBox pixels.
    static constexpr std::int64_t kMaxAvatarPixels = 16'000'000;
    static constexpr int kAvatarBox = 512;

private:
    // Binds the app's login button and its picture where `b` holds them; true when the picture is there.
    bool bind_login_button(Binder& b);
    Routine download_avatar(std::string address);
    void forget_avatar_download();
    Services& services_;
    Bound<Bramik> host_;
    Bound<Bramik_lang> lang_;
    Bound<Bramik_account> account_;
    Color img_btn_login_tint_;
    ImageElement img_view_temp_pass_;
    PictureRef icon_view_pass_, icon_no_view_pass_;
    // The avatar download of the login in force: given up when the login is forgotten.
    RoutineOwner avatar_download_;
};
