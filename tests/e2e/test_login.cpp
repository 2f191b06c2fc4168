// The account as a person uses it, through the headless driver against the development server: the
// registration form, a wrong password, the login with its account view, a restart still logged in,
// logout, the lost password's temporary password, the update and the password change. No password
// typed or given may be found in the data folder, the log or the driver's output.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/app_run.h"
#include "support/devserver.h"

namespace {
namespace fs = std::filesystem;

const std::string kPassword = "Typed-Secret-4711";

AppRun run_script(const std::string& data, const std::string& server, const std::string& script) {
    return run_app(data, script, "--develop --server " + server);
}

std::vector<std::string> texts_named(const nlohmann::json& d, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& t : d["texts"])
        if (t[0] == name) out.push_back(t[1]);
    return out;
}
std::string text_of(const nlohmann::json& d, const std::string& name) {
    const auto all = texts_named(d, name);
    return all.empty() ? "(not shown)" : all.front();
}
bool shows(const nlohmann::json& d, const std::string& name, const std::string& text) {
    for (const std::string& t : texts_named(d, name))
        if (t == text) return true;
    return false;
}

// Every byte of every file under the data folder, and the driver's output.
bool found_anywhere(const std::string& data, const AppRun& r, const std::string& secret) {
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file() || e.path().filename() == "script.txt") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes.find(secret) != std::string::npos) return true;
    }
    for (const auto& d : r.dumps)
        if (d.dump().find(secret) != std::string::npos) return true;
    for (const auto* lines : {&r.errors, &r.other})
        for (const std::string& l : *lines)
            if (l.find(secret) != std::string::npos) return true;
    return false;
}

// From the settings screen's account button: the registration form filled in as a person does (the
// server's rows: user name, password twice, name, e-mail, phone, address, gender, status) and Done.
std::string register_script(const std::string& user) {
    return "tap btn_show_setting\ntap btn_show_login\ntap show_user_register\nsettle\n"
           "type inp_val[0] " + user + "\ntype inp_val[1] " + kPassword + "\ntype inp_val[2] " + kPassword +
           "\ntype inp_val[3] Dana Driver\ntype inp_val[4] " + user + "@example.com\ntype inp_val[5] +1 555 0100\n"
           "type inp_val[6] 1 Main Street\nscroll scroll_box 1\nselect dropdown_val 2\ntap click 0\nsettle\ndump\n"
           "tap hide_msg\n";
}
}  // namespace

TEST(Login, RegisterThenAWrongPasswordThenALoginThatARestartKeepsAndLogoutEnds) {
    taxi_test::DevServer server;
    QTemporaryDir data;
    const std::string dir = data.path().toStdString();
    const AppRun r = run_script(dir, server.base_url(),
                                register_script("dana") +
                                    "tap btn_show_login\ntype inp_login_username dana\ntype inp_login_password wrong-pass\n"
                                    "tap user_login\nsettle\ndump\ntap hide_msg\n"
                                    "type inp_login_password " + kPassword + "\ntap user_login\nsettle\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(text_of(r.dumps[0], "msg_txt"), "Your account has been created. You can log in now.");
    // The wrong password: the server's message in the Error box over the login panel, the input masked.
    EXPECT_TRUE(r.dumps[1]["panels"]["panel_account_login"]);
    EXPECT_EQ(text_of(r.dumps[1], "msg_txt"), "The username or password is not correct.");
    EXPECT_EQ(text_of(r.dumps[1], "inp_login_password"), "••••••••••");
    // The login: the account view with the fields and the three function rows.
    const auto& view = r.dumps[2];
    EXPECT_TRUE(view["panels"]["panel_box"]);
    EXPECT_EQ(text_of(view, "txt_box_title"), "Account Information");
    EXPECT_TRUE(shows(view, "txt_value", "Dana Driver"));
    EXPECT_TRUE(shows(view, "txt_value", "Female"));
    for (const char* row : {"Update info", "Change Password", "Logout"}) EXPECT_TRUE(shows(view, "txt_value", row)) << row;
    EXPECT_EQ(view["prefs"]["login_username"], "dana");
    EXPECT_FALSE(view["prefs"].contains("password_user_login"));

    // A restart: the account button opens the account view, still logged in; logout opens the login
    // panel with the name filled in, and the account button then opens the login.
    const AppRun again = run_script(dir, server.base_url(),
                                    "tap btn_show_setting\ntap btn_show_login\ndump\ntap click 8\ndump\n");
    ASSERT_TRUE(again.errors.empty()) << again.errors[0];
    ASSERT_EQ(again.dumps.size(), 2u);
    EXPECT_TRUE(again.dumps[0]["panels"]["panel_box"]);
    EXPECT_TRUE(shows(again.dumps[0], "txt_value", "Logout"));
    EXPECT_TRUE(again.dumps[1]["panels"]["panel_account_login"]);
    EXPECT_EQ(text_of(again.dumps[1], "inp_login_username"), "dana");
    EXPECT_FALSE(again.dumps[1]["prefs"].contains("id_user_login"));
    EXPECT_FALSE(found_anywhere(dir, r, kPassword));
    EXPECT_FALSE(found_anywhere(dir, again, kPassword));
    EXPECT_FALSE(found_anywhere(dir, r, "wrong-pass"));
}

TEST(Login, TheLostPasswordGivesAMaskedTemporaryPasswordThatLogsIn) {
    taxi_test::DevServer server;
    QTemporaryDir data;
    const std::string dir = data.path().toStdString();
    const AppRun r = run_script(dir, server.base_url(),
                                register_script("lost") +
                                    "tap btn_show_login\ntap show_lost_password\ntype inp_lost_password lost\n"
                                    "tap get_passowrd\nsettle\ndump\ntap hide_msg\n"
                                    "tap login_with_temp_password\ntap user_login\nsettle\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 3u);
    const auto& given = r.dumps[1];
    EXPECT_TRUE(given["panels"]["panel_account_lost_password"]);
    EXPECT_TRUE(given["panels"]["panel_temp_password"]);
    const std::string masked = text_of(given, "inp_temp_password");
    ASSERT_FALSE(masked.empty());
    EXPECT_EQ(masked.find_first_not_of("•"), std::string::npos) << masked;
    EXPECT_EQ(text_of(given, "msg_txt").rfind("Here is a temporary password", 0), 0u);
    // Logged in with it: the account view.
    EXPECT_TRUE(r.dumps[2]["panels"]["panel_box"]);
    EXPECT_TRUE(shows(r.dumps[2], "txt_value", "Logout"));

    // Asked to see it, the panel shows it; before that it was nowhere, and it is stored nowhere.
    const AppRun shown = run_script(dir, server.base_url(),
                                    "tap btn_show_setting\ntap btn_show_login\ntap click 8\ntap show_lost_password\n"
                                    "type inp_lost_password lost\ntap get_passowrd\nsettle\ntap hide_msg\n"
                                    "tap btn_view_temp_pass\ndump\ntap login_with_temp_password\ntap user_login\nsettle\n");
    ASSERT_TRUE(shown.errors.empty()) << shown.errors[0];
    ASSERT_EQ(shown.dumps.size(), 1u);
    const std::string temp = text_of(shown.dumps[0], "inp_temp_password");
    ASSERT_GE(temp.size(), 8u);
    EXPECT_EQ(temp.find("•"), std::string::npos);
    EXPECT_FALSE(found_anywhere(dir, AppRun{}, temp));
    EXPECT_FALSE(found_anywhere(dir, r, kPassword));
}

TEST(Login, TheUpdateChangesTheNameAndAPictureAndThePasswordChangeEndsTheLogin) {
    taxi_test::DevServer server;
    QTemporaryDir data;
    const std::string dir = data.path().toStdString();
    const std::string picture = std::string(TAXI_SOURCE_DIR) + "/assets/icon_taxi.png";
    // The update form: the avatar row, then name, phone, address, e-mail, gender, status (the server's
    // order); the avatar row has no input, so the name is the first.
    const AppRun r = run_script(dir, server.base_url(),
                                register_script("upd") +
                                    "tap btn_show_login\ntype inp_login_username upd\ntype inp_login_password " + kPassword +
                                    "\ntap user_login\nsettle\n"
                                    "tap click 6\ndump\ntype inp_val[0] Dana Renamed\nscroll scroll_box 1\ntap click 0\nsettle\ndump\n"
                                    "tap hide_msg\ntap btn_show_login\ntap click 6\nchoose_avatar " + picture +
                                    "\nscroll scroll_box 1\ntap click 0\nsettle\ndump\ntap hide_msg\n"
                                    "tap btn_show_login\ntap click 7\ndump\n"
                                    "type inp_val[0] " + kPassword + "\ntype inp_val[1] New-Secret-0815\ntype inp_val[2] New-Secret-0815\n"
                                    "tap click 0\nsettle\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 6u);
    EXPECT_EQ(text_of(r.dumps[1], "txt_box_title"), "Update Account");
    EXPECT_EQ(texts_named(r.dumps[1], "txt_title")[0], "Avatar");
    // Saved: the success box, and the stored record with the new name and no avatar yet.
    EXPECT_EQ(text_of(r.dumps[2], "msg_txt"), "Your account information has been updated.");
    const auto stored = nlohmann::json::parse(r.dumps[2]["prefs"]["data_user_login"].get<std::string>());
    EXPECT_EQ(stored["avatar"], "");
    bool renamed = false;
    for (const auto& f : stored["list_info"]) renamed |= f["id_name"] == "name" && f["val"] == "Dana Renamed";
    EXPECT_TRUE(renamed);
    // With a picture chosen, the server keeps an avatar for the account.
    const auto with_avatar = nlohmann::json::parse(r.dumps[3]["prefs"]["data_user_login"].get<std::string>());
    EXPECT_NE(with_avatar["avatar"], "");
    // The password change: three password rows, masked, and success ends the login.
    EXPECT_EQ(text_of(r.dumps[4], "txt_box_title"), "Change Password");
    EXPECT_EQ(texts_named(r.dumps[4], "inp_val").size(), 3u);
    EXPECT_EQ(text_of(r.dumps[5], "msg_txt"), "Your password has been changed. Please log in again.");
    EXPECT_FALSE(r.dumps[5]["prefs"].contains("id_user_login"));
    EXPECT_FALSE(r.dumps[5]["panels"]["panel_account_login"]);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "avatar"));
    EXPECT_FALSE(found_anywhere(dir, r, kPassword));
    EXPECT_FALSE(found_anywhere(dir, r, "New-Secret-0815"));
}

TEST(Login, ALanguageChosenFromTheLoginPanelIsAppliedAndTheLoginPanelComesBack) {
    taxi_test::DevServer server;
    QTemporaryDir data;
    const AppRun r = run_script(data.path().toStdString(), server.base_url(),
                                "tap btn_show_setting\ntap btn_show_login\ntype inp_login_username dana\n"
                                "tap show_list_lang_in_login\nsettle\ndump\ntap click 2\nsettle\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_TRUE(r.dumps[0]["panels"]["panel_box"]);
    EXPECT_FALSE(r.dumps[0]["panels"]["panel_account_login"]);
    EXPECT_TRUE(r.dumps[1]["panels"]["panel_account_login"]);
    EXPECT_FALSE(r.dumps[1]["panels"]["panel_box"]);
    EXPECT_EQ(r.dumps[1]["prefs"]["lang"], "ar");
}
