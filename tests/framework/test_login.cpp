// The stored login and the account forms against a scripted loopback server: what is stored from which
// answer, the password kept only in the credential store (also across a restart and from an earlier
// version's clear entry), the avatar download given up by logout, the forms' fields as sent, answers
// applied after the back key, and the view rows' links.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <nlohmann/json.hpp>

#include "framework/services/bramik_account.h"
#include "framework/services/bramik_item_user_info.h"
#include "framework/services/bramik_login.h"
#include "support/loopback_server.h"
#include "support/scene_fixture.h"

namespace {

// Opened as binary so that no byte of a picture is changed on the way. A name that cannot be
// opened gives an empty string, not an error.
std::string asset_bytes(const std::string& name) {
    std::ifstream in(std::string(TAXI_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A user record as the server answers a login.
nlohmann::json record(const std::string& id, const std::string& avatar = "", const std::string& name = "Dana") {
    // The tests lean on these values: error "0" marks a success, user_password "1" is what ends up
    // in the credential store, and the choice "sex" stands at index 3 of list_info. Its val is an
    // index from 0 into the options, so "1" is "Male".
    return {{"error", "0"},
            {"msg", "msg_login_success"},
            {"msg_en", "Logged in successfully."},
            {"user_id", id},
            {"user_password", "1"},
            {"user_lang", "en"},
            {"avatar", avatar},
            {"list_info",
             nlohmann::json::array({
                 {{"id_name", "username"}, {"title", "user_name"}, {"title_en", "Username"}, {"val", "dana"}, {"type_update", "1"}},
                 {{"id_name", "name"}, {"title", "user_full_name"}, {"title_en", "Full name"}, {"val", name}, {"type_update", "1"}},
                 {{"id_name", "email"}, {"title", "user_email"}, {"title_en", "E-mail"}, {"val", ""}, {"type_update", "5"}},
                 {{"id_name", "sex"},
                  {"title", "user_sex"},
                  {"title_en", "Gender"},
                  {"val", "1"},
                  {"type_update", "2"},
                  {"val_update", {"sex_none", "sex_male"}},
                  {"val_update_en", {"None", "Male"}}},
             })}};
}

// Runs the app against a scripted server. The credential store and the server belong to the
// fixture and not to the app, so calling start_on again within a test acts as a restart that finds
// what the earlier run stored.
class LoginTest : public SceneTest {
protected:
    // Without a store of its own a test gets the fixture's, the same one at each start.
    void start_on(const LoopbackServer& at, std::shared_ptr<Credentials> store = nullptr) {
        if (!store) store = credentials_;
        const std::string url = at.base_url();
        start([&](Options& o) {
            o.server = url;
            o.credentials = store;
        });
    }
    // Looked up at each call, because a restart makes new components; a reference kept from before
    // start_on would point into the old app.
    Bramik_login& login() { return *rt().object("Bramik")->get<Bramik_login>(); }
    Bramik_account& account() { return *rt().object("Bramik")->get<Bramik_account>(); }
    // Logs in as a person does: the two inputs and the login button.
    void log_in(const std::string& user = "dana", const std::string& password = "Typed-pass-1") {
        // The login button and its picture are on the settings screen, made when first opened.
        if (!app().panel_setting.made()) drive("tap btn_show_setting\n");
        // Fills in both inputs each time, as a successful login empties the password.
        login().show_login();
        login().inp_login_username.set_text(user);
        login().inp_login_password.set_text(password);
        login().user_login();
        settle();
    }
    // The app goes first, so that the server does not wait out its kept-alive connections.
    void TearDown() override { rt_.reset(); }
    // Shared with the app through its options, so a test can look into it directly and it outlives
    // each app.
    std::shared_ptr<Credentials> credentials_ = std::make_shared<MemoryCredentials>();
    // As a member of this class it is destroyed before the inherited rt_, which is why TearDown
    // resets the app by hand.
    LoopbackServer server;
};

}  // namespace

TEST_F(LoginTest, ALoginStoresTheRecordWithoutItsPasswordWhichGoesToTheCredentialStoreAndSurvivesARestart) {
    server.answer_action("login", record("7").dump());
    start_on(server);
    log_in();
    EXPECT_EQ(login().get_id_user_login(), "7");
    // The stored password is the record's user_password, "1", not the typed "Typed-pass-1".
    EXPECT_EQ(credentials_->get(Bramik_login::kPasswordKey), "1");
    const std::string stored = rt().prefs().get_string("data_user_login");
    // Looks for the key, not the value: a "1" also stands in other fields of the record, such as
    // type_update.
    EXPECT_EQ(stored.find("user_password"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(stored)["user_id"], "7");
    EXPECT_EQ(rt().prefs().get_string("login_username"), "dana");
    EXPECT_FALSE(rt().prefs().has_key(Bramik_login::kPasswordKey));
    EXPECT_TRUE(host().panel_box.active());  // the account view
    EXPECT_EQ(login().inp_login_password.text(), "");  // the typed password has done its work

    start_on(server);  // a restart on the same data folder and credential store
    EXPECT_EQ(login().get_id_user_login(), "7");
    // Can only come from the credential store, as the checks above found it neither in the record
    // nor under its own preference key.
    EXPECT_EQ(login().s_password_user_login, "1");
    EXPECT_EQ(login().get_data_user_login("name"), "Dana");
    // A field the record does not have reads as empty text.
    EXPECT_EQ(login().get_data_user_login("nothing"), "");
    // The settings screen, made now, shows who is logged in.
    drive("tap btn_show_setting\n");
    EXPECT_EQ(login().img_btn_login.picture(), login().icon_user_login_true);
    // The change-password form asks for the current one, as the account has a password.
    account().show_change_password();
    EXPECT_EQ(account().form_rows().size(), 3u);
}

TEST_F(LoginTest, AnEarlierVersionsClearPasswordAndARecordHoldingItMoveIntoTheCredentialStore) {
    // This first start only provides the preferences into which the older layout is written; the
    // move happens in the second start below.
    start_on(server);
    nlohmann::json old = record("9");
    // The older layout has the password in two places, inside the record and under its own key,
    // and both must be gone after the restart.
    old["user_password"] = "old-secret";
    Prefs& p = rt().prefs();
    ASSERT_TRUE(p.set_string("data_user_login", old.dump()));
    ASSERT_TRUE(p.set_string("id_user_login", "9"));
    ASSERT_TRUE(p.set_string(Bramik_login::kPasswordKey, "old-secret"));
    start_on(server);
    EXPECT_FALSE(rt().prefs().has_key(Bramik_login::kPasswordKey));
    EXPECT_EQ(rt().prefs().get_string("data_user_login").find("user_password"), std::string::npos);
    EXPECT_EQ(credentials_->get(Bramik_login::kPasswordKey), "old-secret");
    EXPECT_EQ(login().s_password_user_login, "old-secret");
    EXPECT_EQ(login().get_id_user_login(), "9");
}

TEST_F(LoginTest, AnswersThatAreNoLoginChangeNothingStored) {
    // Used last, as a valid login: 10,000 added fields on top of the record's four.
    nlohmann::json huge = record("5");
    for (int i = 0; i < 10'000; ++i)
        huge["list_info"].push_back({{"id_name", "f" + std::to_string(i)}, {"title", "t"}, {"val", "v"}});
    // Each body misses one thing a login needs: to be a JSON object, to have a user_id that is not
    // empty, or to have the error "0". The records with id "6" are otherwise complete, so only
    // their error field can stop them.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "<html>oops</html>"},
        {"an array", "[1,2]"},
        {"no user_id", nlohmann::json{{"error", "0"}, {"user_password", "1"}, {"list_info", nlohmann::json::array()}}.dump()},
        {"an empty user_id", record("").dump()},
        {"an unknown error", [] {
             auto r = record("6");
             r["error"] = "2";
             return r.dump();
         }()},
        {"no error", [] {
             auto r = record("6");
             r.erase("error");
             return r.dump();
         }()},
        {"a refusal", nlohmann::json{{"error", "1"}, {"msg", "err_login_failed"}, {"msg_en", "No."}}.dump()},
    };
    std::string answer;
    // The handler reads answer by reference, so one registration serves all the cases. The text is
    // changed only between logins, after log_in has settled, when no request is reading it.
    server.on_action("login", [&](const httplib::Request&, httplib::Response& res) { res.set_content(answer, "application/json"); });
    start_on(server);
    // A good login first, so that there is something stored which a bad answer could damage. Its
    // id "3" appears in none of the bad bodies.
    answer = record("3").dump();
    log_in();
    ASSERT_EQ(login().get_id_user_login(), "3");
    // A snapshot of all the preferences, to catch a change under any key and not just the login's
    // own. Each attempt types the same user name, so login_username gives no difference.
    const auto before = rt().prefs().all();
    for (const auto& [what, body] : cases) {
        answer = body;
        log_in();
        EXPECT_EQ(login().get_id_user_login(), "3") << what;
        EXPECT_EQ(rt().prefs().all(), before) << what;
        EXPECT_EQ(credentials_->get(Bramik_login::kPasswordKey), "1") << what;
    }
    // A record of 10,000 fields is a login; its view is cut at the rows a list can show.
    answer = huge.dump();
    log_in();
    EXPECT_EQ(login().get_id_user_login(), "5");
    // The 3 on top of the limit are the function rows, which one's own view has besides the
    // fields.
    EXPECT_LE(account().rows_area().children().size(), Bramik_account::kMaxRows + 3);
}

TEST_F(LoginTest, LogoutWhileTheAvatarDownloadsGivesItUpAndLeavesNoAvatarFile) {
    server.serve("/avatar.png", asset_bytes("icon_taxi.png"), "image/png");
    server.answer_action("login", record("4", server.url("/avatar.png")).dump());
    start_on(server);
    log_in();  // settles: the avatar arrives
    EXPECT_TRUE(std::filesystem::exists(data_dir() + "/avatar"));
    // The downloaded avatar has taken the place of the plain logged-in picture.
    EXPECT_NE(login().img_btn_login.picture(), login().icon_user_login_true);

    // Takes the action by name. There is no settle before the checks that follow, so the file, the
    // picture and the login form must all have changed by the time the call returns.
    account().act_btn_filed_info_user("logout");
    EXPECT_FALSE(std::filesystem::exists(data_dir() + "/avatar"));
    EXPECT_EQ(login().img_btn_login.picture(), login().icon_user_login_false);
    EXPECT_TRUE(login().panel_account_login.active());
    EXPECT_EQ(login().inp_login_username.text(), "dana");

    // Logged in again with another avatar, held back at the server; logging out before it comes.
    std::atomic<bool> release{false};
    const std::string bytes = asset_bytes("icon_taxi.png");
    server.on("/held.png", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer until release is set, but for 2000 waits of 5 ms at most, about 10
        // seconds, so that a failing test does not block the server for good. The flag is atomic
        // because it is set from outside this handler's thread.
        for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.set_content(bytes, "image/png");
    });
    server.answer_action("login", record("4", server.url("/held.png")).dump());
    // Called directly and not through log_in, whose settle would wait for the picture that is
    // being held back.
    login().user_login();
    // Both downloads of it are at the server: the login button's and the account view's title picture.
    step_until([&] {
        // Waits for exactly two requests, so that the logout below falls while both downloads are
        // open and not before one has started.
        const auto asked = server.requests();
        return login().is_user_login() && std::count(asked.begin(), asked.end(), "/held.png") == 2;
    });
    account().act_btn_filed_info_user("logout");
    // Let go only after the logout: the bytes now arrive for a login that is over, and settle
    // gives them time to do harm before the checks.
    release = true;
    settle();
    EXPECT_FALSE(std::filesystem::exists(data_dir() + "/avatar"));
    EXPECT_EQ(login().img_btn_login.picture(), login().icon_user_login_false);
}

TEST_F(LoginTest, DeletingAllDataForgetsTheLoginAndItsCredentialEntry) {
    server.answer_action("login", record("8").dump());
    start_on(server);
    log_in();
    // Makes sure the entry is there first, or its absence below would prove nothing.
    ASSERT_TRUE(credentials_->get(Bramik_login::kPasswordKey));
    host().delete_all_data();
    EXPECT_FALSE(login().is_user_login());
    // The credential store is separate from the preferences, so clearing those alone would leave
    // this entry behind.
    EXPECT_FALSE(credentials_->get(Bramik_login::kPasswordKey));
    EXPECT_EQ(login().img_btn_login.picture(), login().icon_user_login_false);
}

TEST_F(LoginTest, TheUpdateSendsAnAvatarFileOnlyWhenOneWasChosenAndStoresTheAnswer) {
    server.answer_action("login", record("2").dump());
    // The update is answered with a whole record, in the same shape as a login's, and that is what
    // gets stored.
    server.answer_action("update_account", record("2", "", "Dana Renamed").dump());
    start_on(server);
    log_in();
    account().act_btn_filed_info_user("edit");
    // Fetched again whenever the form is opened anew. The record's user name is not among the
    // rows, although its type_update is the same as that of the full name.
    auto rows = account().form_rows();
    // The avatar row, then only the six editable names in their order.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->s_name, "avatar");
    EXPECT_EQ(rows[1]->s_name, "name");
    EXPECT_EQ(rows[2]->s_name, "email");  // empty in the view, present in the form
    EXPECT_EQ(rows[3]->s_name, "sex");
    // A choice row gives the index of its option as text, not the option's title.
    EXPECT_EQ(rows[3]->get_val(), "1");
    rows[1]->inp_val.set_text("Dana Renamed");
    account().act_btn_filed_info_user("update_user");
    settle();
    auto sent = server.received().back();
    EXPECT_EQ(sent.route, "function=update_account");
    // Checked both as a file and as a plain field, so that an avatar sent as an empty text field
    // would be noticed too.
    EXPECT_FALSE(sent.files.contains("avatar"));
    EXPECT_FALSE(sent.params.contains("avatar"));
    EXPECT_EQ(sent.params.find("name")->second, "Dana Renamed");
    EXPECT_EQ(sent.params.find("user_id")->second, "2");
    EXPECT_EQ(login().get_data_user_login("name"), "Dana Renamed");

    account().act_btn_filed_info_user("edit");
    const std::string png = asset_bytes("icon_taxi.png");
    auto photo = Image::decode(std::vector<std::uint8_t>(png.begin(), png.end()));
    ASSERT_TRUE(photo);
    // Stands in for picking a photo: the picture is handed over decoded, and the form sends it as
    // a file at the next update.
    account().set_data_field_avatar_for_update_user(*photo);
    account().act_btn_filed_info_user("update_user");
    settle();
    sent = server.received().back();
    ASSERT_TRUE(sent.files.contains("avatar"));
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so positions 1 to 3 show
    // that the picture was encoded as PNG for sending.
    EXPECT_EQ(sent.files.find("avatar")->second.content.substr(1, 3), "PNG");
    // Opened again, the form has forgotten the chosen picture.
    account().act_btn_filed_info_user("edit");
    EXPECT_FALSE(account().is_change_avatar);
    EXPECT_TRUE(account().data_avatar_user.empty());
}

TEST_F(LoginTest, AChangedPasswordAnsweredAfterTheBackKeyStillForgetsTheLogin) {
    server.answer_action("login", record("2").dump());
    server.answer_action("change_password", R"({"error":"0","msg":"msg_password_changed","msg_en":"Changed."})");
    start_on(server);
    log_in();
    account().act_btn_filed_info_user("show_change_password");
    auto rows = account().form_rows();
    ASSERT_EQ(rows.size(), 3u);
    // The rows are the current password, the new one and its repetition, in that order. The first
    // is sent as password and the second as password_new.
    rows[0]->inp_val.set_text("Typed-pass-1");
    rows[1]->inp_val.set_text("New-pass-22");
    rows[2]->inp_val.set_text("New-pass-22");
    // From here on the server takes requests but holds back its answers, which keeps this one open
    // while the back key is pressed.
    server.close_gate();
    account().act_btn_filed_info_user("done_change_password");
    // Waits until the request has reached the server. Going back earlier would test a request that
    // was never sent, and a settle here would wait for the answer behind the gate.
    step_until([&] { return server.requests().back() == "function=change_password"; });
    host().act_Escape();  // the person gives up waiting
    EXPECT_FALSE(host().Canvas_bramik.active());
    server.open_gate();
    settle();
    // Closing the panels does not drop the answer: the password has changed at the server, so the
    // stored login no longer fits and is forgotten.
    EXPECT_FALSE(login().is_user_login());
    EXPECT_FALSE(credentials_->get(Bramik_login::kPasswordKey));
    EXPECT_EQ(login().img_btn_login.picture(), login().icon_user_login_false);
    EXPECT_FALSE(login().panel_account_login.active());  // no login opens by itself
    const auto sent = server.received().back().params;
    EXPECT_EQ(sent.find("password")->second, "Typed-pass-1");
    EXPECT_EQ(sent.find("password_new")->second, "New-pass-22");
    // Without a password value the form has two rows.
    auto no_password = record("2");
    // An empty user_password means an account without one: no entry is made in the credential
    // store, and the form has no row asking for the current password.
    no_password["user_password"] = "";
    server.answer_action("login", no_password.dump());
    log_in();
    EXPECT_FALSE(credentials_->get(Bramik_login::kPasswordKey));
    account().show_change_password();
    EXPECT_EQ(account().form_rows().size(), 2u);
}

TEST_F(LoginTest, AnotherUsersViewHasNoFunctionRowsAndItsCallbackRunsAgainAtTheNextView) {
    server.answer_action("login", record("2").dump());
    server.answer_action("get_user_by_id", record("11").dump());
    start_on(server);
    log_in();
    frames(1.0f / 60);
    // The number of rows in one's own view, taken as the measure for the other user's. Both
    // records have the same four fields, so the difference can only be the function rows.
    const std::size_t own_rows = account().rows_area().children().size();
    int called = 0;
    account().show_user_by_id("11", "en", owned_text([&](const std::string&) { ++called; }));
    settle();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(account().rows_area().children().size(), own_rows - 3);
    // Passes no callback this time. The one from the first call is still held and runs again,
    // which takes the count to 2.
    account().show_user_by_id("11", "en");
    settle();
    EXPECT_EQ(called, 2);
}

TEST(UserFieldLink, AccountValuesStayOneAddressOrNumberInTheirLink) {
    // The type picks the kind of link: 5 for mail, 8 for a phone number, 7 for an address used as
    // it is, 9 for a map search. Characters that would end the value are escaped, so the "?cc=" in
    // the second case becomes "%3Fcc%3D" and stays part of the address instead of adding a
    // recipient. Type 1, and a value that is empty, give no link.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"5", "dana@example.com", "mailto:dana@example.com"},
        {"5", "a@b.c?cc=x@y.z&body=hi", "mailto:a@b.c%3Fcc%3Dx@y.z%26body%3Dhi"},
        {"8", "+1 555 0100", "tel:+1%20555%200100"},
        {"8", "1;ext=9#", "tel:1%3Bext%3D9%23"},
        {"7", "https://example.com/x", "https://example.com/x"},
        {"9", "1 Main St", "https://maps.example/maps?q=1%20Main%20St"},
        {"1", "text", ""},
        {"5", "", ""},
    };
    for (const auto& [type, value, link] : cases) EXPECT_EQ(user_field_link(type, value, "https://maps.example"), link) << value;
}

TEST_F(LoginTest, AChoiceWhoseValueIsNoIndexOfItsOptionsShowsNone) {
    start_on(server);
    auto good = record("1");
    account().show_info_user_by_data(good);
    frames(1.0f / 60);
    // First the good case, where "1" picks the second of None and Male. Without it the loop below
    // could pass simply because the view never shows a choice.
    bool male = false;
    for (const Element& e : account().rows_area().children()) male |= Text(e.find("txt_value")).text() == "Male";
    EXPECT_TRUE(male);
    // One past the last index of two options, a negative number, no number at all, a number too
    // large for 32 bits, and nothing.
    for (const std::string val : {"2", "-1", "x", "99999999999", ""}) {
        auto r = record("1");
        // Index 3 is the "sex" field of record().
        r["list_info"][3]["val"] = val;
        account().show_info_user_by_data(r);
        frames(1.0f / 60);
        bool shown = false;
        for (const Element& e : account().rows_area().children())
            shown |= Text(e.find("txt_title")).text() == "Gender" && !Text(e.find("txt_value")).text().empty();
        // Passes if the row is left out or if its value is blank; what may not appear is a value
        // beside the title "Gender".
        EXPECT_FALSE(shown) << val;
        // Opens an empty list box for the edit row added next. The options are passed as JSON
        // text, and there are two of them again, so "2" is out of range here as well.
        host().show_list_box("form", nullptr);
        Bramik_item_user_edit* row = account().add_field_user_edit_select_down("sex", "Gender", R"(["a","b"])", R"(["A","B"])", val);
        ASSERT_TRUE(row);
        // The edit form must not send the bad index back either: with no valid option the row's
        // value is empty.
        EXPECT_EQ(row->get_val(), "") << val;
    }
}
