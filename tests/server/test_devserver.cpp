// The development server over real loopback HTTP: every action's answer members, accounts and ratings,
// hostile field values, and forms it must refuse without falling over.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "server_client.h"

using nlohmann::json;

namespace {

QImage test_picture(int w, int h, Qt::GlobalColor c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    // The one white corner gives the picture an orientation, so a flipped or plainly refilled copy
    // would not compare equal.
    img.setPixelColor(0, 0, Qt::white);
    return img;
}

std::string encoded(const QImage& img, const char* format) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out.toStdString();
}

// Comparing two QImages also compares their pixel formats, so whatever format the decoder picks is
// brought to ARGB32 first. Bytes that cannot be decoded give a null image.
QImage decoded(const std::string& bytes) {
    return QImage::fromData(QByteArray::fromStdString(bytes)).convertToFormat(QImage::Format_ARGB32);
}

// GoogleTest builds a new fixture object for each test, so each one has its own DevServer. The
// client must stay declared after the server: its constructor reads server.base_url(), and members
// are built in declaration order and destroyed in reverse.
class DevServerTest : public ::testing::Test {
protected:
    taxi_test::DevServer server;
    ServerClient client{server};

    // Reads a member as text whatever its JSON type: the string "1" and the number 1 both come
    // back as 1. An absent member records a failure and returns an empty string, because indexing
    // a const json with an absent key is undefined behaviour; the test then runs on to its next
    // check.
    std::string text(const json& j, const char* member) {
        EXPECT_TRUE(j.is_object() && j.contains(member)) << member << " missing in " << j.dump();
        if (!j.is_object() || !j.contains(member)) return {};
        return j[member].is_string() ? j[member].get<std::string>() : j[member].dump();
    }

    // The shared fields go first and the action's own fields follow in the order given. The device
    // matters to actions that need a login, since the server ties a session to it.
    Reply act(const std::string& function, const Fields& own = {}, const std::string& device = "test-device") {
        return client.post(with(common(function, device), own));
    }

    void expect_png(const std::string& url) {
        const Reply r = client.get(url);
        EXPECT_EQ(r.status, 200) << url;
        EXPECT_EQ(r.content_type, "image/png") << url;
        // The signature is compared as well, so a right Content-Type on other bytes does not pass.
        EXPECT_EQ(r.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << url;
    }

    // Registers and logs in; the login answer.
    json sign_up(const std::string& user, const std::string& password, const Fields& extra = {},
                 const std::string& device = "test-device") {
        // Registration is posted under the default device id; only the login below carries the
        // caller's device. Fields in extra are appended after the password pair, so they are part
        // of the registration form.
        const Reply reg = act("register", with({{"username", user}, {"password", password}, {"password_re", password}}, extra));
        EXPECT_EQ(reg.status, 200);
        EXPECT_EQ(text(reg.json, "error"), "0") << reg.body;
        const Reply in = act("login", {{"login_username", user}, {"login_password", password}}, device);
        EXPECT_EQ(text(in.json, "error"), "0") << in.body;
        return in.json;
    }

    // The marker "<absent>" lets a test tell a field that is not listed from one listed with an
    // empty value.
    static std::string val_of(const json& record, const std::string& id_name) {
        for (const json& f : record["list_info"])
            if (f["id_name"] == id_name) return f["val"].get<std::string>();
        return "<absent>";
    }

    // SQLite may hold recent writes in its -wal or -journal file before they reach the main one,
    // so the three are read and joined. A file that does not exist adds nothing; the stream is
    // made anew for each suffix so a failed read does not affect the next.
    std::string db_bytes() {
        std::string all;
        for (const char* suffix : {"", "-wal", "-journal"}) {
            std::ifstream in(server.data_dir() / (std::string("devserver.sqlite") + suffix), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            all += ss.str();
        }
        return all;
    }
};

TEST_F(DevServerTest, ListActionsAnswerTheMembersTheAppReads) {
    struct Case {
        std::string function;
        Fields own;
        std::vector<const char*> members;
        // A lower bound rather than an exact count, so entries can be added to a list without
        // touching the test.
        size_t at_least;
    };
    const std::vector<Case> cases = {
        {"get_list_currency", {}, {"code", "symbol"}, 20},
        {"list_country", {}, {"name", "key", "sel", "icon"}, 4},
        {"list_share", {}, {"icon", "url"}, 3},
        {"list_app_bramik", {}, {"name", "url", "icon", "link_bramik_app"}, 3},
        {"list_music_game", {}, {"name", "id", "link"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const Reply r = act(c.function, c.own);
        ASSERT_EQ(r.status, 200) << r.body;
        // The loops below would pass without checking a thing on an empty or non-array answer;
        // this assertion and the size check rule that out.
        ASSERT_TRUE(r.json.is_array()) << r.body;
        EXPECT_GE(r.json.size(), c.at_least);
        for (const json& e : r.json)
            for (const char* m : c.members) EXPECT_FALSE(text(e, m).empty()) << m << " in " << e.dump();
        // Each icon link is fetched as well, so a list that names a picture the server does not
        // serve fails here.
        for (const json& e : r.json)
            if (e.contains("icon")) expect_png(e["icon"].get<std::string>());
    }
}

TEST_F(DevServerTest, CurrenciesAreDistinctIsoCodes) {
    const Reply r = act("get_list_currency");
    std::set<std::string> codes;
    for (const json& c : r.json) {
        const std::string code = c["code"];
        EXPECT_EQ(code.size(), 3u) << code;
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << code;
        codes.insert(code);
    }
    // The set drops duplicates, so equal sizes mean that no code is listed twice.
    EXPECT_EQ(codes.size(), r.json.size());
    EXPECT_TRUE(codes.contains("USD") && codes.contains("EUR") && codes.contains("VND"));
    // The search panel's field narrows the list.
    const Reply eu = act("get_list_currency", {{"search", "euro"}});
    // Must be an ASSERT, because the next line indexes element 0.
    ASSERT_EQ(eu.json.size(), 1u) << eu.body;
    EXPECT_EQ(eu.json[0]["code"], "EUR");
}

TEST_F(DevServerTest, LanguageListMarksTheLanguageInForce) {
    // The form is built directly with common() because act() has no parameter for the language.
    const Reply r = client.post(common("list_country", "d", "vi"));
    // The check inside the loop passes when no entry is marked at all, so the marks are counted
    // too: exactly one is required.
    int selected = 0;
    for (const json& l : r.json) {
        if (l["sel"] == "1") {
            ++selected;
            EXPECT_EQ(l["key"], "vi");
        }
    }
    EXPECT_EQ(selected, 1);
}

TEST_F(DevServerTest, LanguagePacksAreJsonTextsOfBothKinds) {
    for (const std::string key : {"en", "vi", "ar", "fr"}) {
        SCOPED_TRACE(key);
        const Reply full = act("download_lang", {{"key", key}});
        ASSERT_EQ(full.status, 200) << full.body;
        EXPECT_EQ(text(full.json, "key"), key);
        // The pack arrives as a string that itself contains JSON, hence the second parse.
        // Malformed text throws here and fails the test.
        const json fw = json::parse(text(full.json, "lang_framework"));
        const json app = json::parse(text(full.json, "lang_app"));
        EXPECT_TRUE(fw.contains("sel_lang_app") && fw.contains("rate_thanks") && fw.contains("err_login_failed"));
        EXPECT_TRUE(app.contains("currency_unit") && app.contains("begin"));

        const Reply by_key = act("dowwnload_lang_by_key", {{"key", key}});
        EXPECT_FALSE(text(by_key.json, "lang_key").empty());
        // Parsed values are compared instead of the raw strings, so spacing and key order may
        // differ between the two actions.
        EXPECT_EQ(json::parse(text(by_key.json, "lang_framework")), fw);
        EXPECT_EQ(json::parse(text(by_key.json, "lang_app")), app);
        expect_png(text(by_key.json, "lang_icon"));
    }
    // Keys alone do not show that a pack is translated, so one Vietnamese text and one Arabic
    // language name are compared literally.
    const json vi = json::parse(text(act("download_lang", {{"key", "vi"}}).json, "lang_app"));
    EXPECT_EQ(vi["begin"], "Bắt đầu");
    EXPECT_EQ(act("dowwnload_lang_by_key", {{"key", "ar"}}).json["lang_key"], "العربية");
    // An unknown language is a failed request, so the app stores nothing.
    const Reply none = act("download_lang", {{"key", "xx"}});
    EXPECT_EQ(none.status, 404);
    // The status is what marks the failure, but the body is still JSON with a message key.
    EXPECT_EQ(none.json["msg"], "err_lang_unknown");
}

TEST_F(DevServerTest, PromotionNamesAnAppWithItsStorePageAndTipInTheRequestLanguage) {
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // The language sent is French, which the tip check below depends on.
        const Reply r = client.post(common("load_ads", "d", "fr"));
        ASSERT_EQ(r.status, 200);
        for (const char* m : {"name", "tip", "url", "icon"}) EXPECT_FALSE(text(r.json, m).empty()) << m;
        EXPECT_TRUE(text(r.json, "url").starts_with("market://details?id=")) << r.body;
        expect_png(text(r.json, "icon"));
        // Three requests must yield three different names; a repeat leaves the set at fewer than 3
        // and fails the check after the loop.
        names.insert(text(r.json, "name"));
        if (text(r.json, "name") == "Fuel Log") {
            EXPECT_NE(text(r.json, "tip").find("kilomètre"), std::string::npos);
        }
    }
    EXPECT_EQ(names.size(), 3u) << "the promoted app changes from one request to the next";
}

TEST_F(DevServerTest, MusicLinksAreMp3FilesOfThisServer) {
    const Reply r = act("list_music_game");
    for (const json& t : r.json) {
        const std::string link = t["link"];
        // The link has to point at this server: client.get() drops scheme and host and asks its
        // own server for the path, so a link to another host would otherwise go unnoticed.
        EXPECT_TRUE(link.starts_with(server.base_url() + "/")) << link;
        const Reply audio = client.get(link);
        EXPECT_EQ(audio.status, 200);
        EXPECT_EQ(audio.content_type, "audio/mpeg");
        // Stops the test on a tiny body, which also guarantees that bytes 0 and 1 exist for the
        // checks below.
        ASSERT_GT(audio.body.size(), 1000u);
        const bool id3 = audio.body.starts_with("ID3");
        // An MPEG audio frame starts with eleven set bits: 0xFF, then the top three bits of the
        // next byte. For a second byte of 0xFB, 0xFB & 0xE0 is 0xE0, so it matches. A file may
        // open with an ID3 tag instead, so either start is accepted.
        const bool sync = static_cast<unsigned char>(audio.body[0]) == 0xFF &&
                          (static_cast<unsigned char>(audio.body[1]) & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || sync) << "not an MPEG audio stream: " << link;
    }
}

TEST_F(DevServerTest, RegisterLoginAndTheUserRecord) {
    const json form = act("show_register").json;
    // The answer describes the form as a list of fields, and their order counts: username has to
    // come first.
    ASSERT_TRUE(form["list_info"].is_array());
    std::vector<std::string> names;
    for (const json& f : form["list_info"]) names.push_back(f["id_name"]);
    EXPECT_EQ(names.front(), "username");
    EXPECT_NE(std::find(names.begin(), names.end(), "password"), names.end());

    const json rec = sign_up("driver_one", "correct horse", {{"email", "one@example.com"}, {"sex", "2"}});
    for (const char* m : {"error", "msg", "msg_en", "user_id", "user_password", "user_lang", "avatar", "list_info"})
        EXPECT_TRUE(rec.contains(m)) << m;
    EXPECT_EQ(rec["user_lang"], "en");
    // A new account has no picture, and the member is then present but empty instead of left out.
    EXPECT_EQ(rec["avatar"], "");
    EXPECT_EQ(val_of(rec, "username"), "driver_one");
    EXPECT_EQ(val_of(rec, "email"), "one@example.com");
    EXPECT_EQ(val_of(rec, "sex"), "2");
    EXPECT_FALSE(text(rec, "user_password").empty()) << "the app must know the account has a password";
    // Searching the dump of the whole record finds the password under whatever member it might
    // appear, not just in user_password.
    EXPECT_EQ(rec.dump().find("correct horse"), std::string::npos);
    EXPECT_EQ(rec.dump().find("$argon2"), std::string::npos) << "no hash leaves the server";
    for (const json& f : rec["list_info"]) {
        for (const char* m : {"id_name", "title", "title_en", "val", "type_update"}) EXPECT_TRUE(f.contains(m)) << m;
        // The registration form lists a password field, but the user record must not carry one
        // back.
        EXPECT_NE(f["id_name"], "password");
    }
    // By e-mail address too, in any ASCII case.
    EXPECT_EQ(act("login", {{"login_username", "ONE@example.com"}, {"login_password", "correct horse"}}).json["error"], "0");
}

TEST_F(DevServerTest, WrongPasswordOrUnknownUserFails) {
    sign_up("driver_two", "s3cret-pass");
    // The cases are a password wrong only in the case of its last letter, an unknown user with a
    // password that is valid for someone else, and an empty password.
    for (const Fields& f : std::vector<Fields>{{{"login_username", "driver_two"}, {"login_password", "s3cret-pasS"}},
                                               {{"login_username", "nobody"}, {"login_password", "s3cret-pass"}},
                                               {{"login_username", "driver_two"}, {"login_password", ""}}}) {
        const Reply r = act("login", f);
        // A refused login is an ordinary answer with status 200; the failure is told by error "1",
        // so callers cannot go by the HTTP status here.
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(text(r.json, "error"), "1") << r.body;
        EXPECT_FALSE(text(r.json, "msg").empty());
        EXPECT_FALSE(text(r.json, "msg_en").empty());
        EXPECT_FALSE(r.json.contains("user_id"));
    }
}

TEST_F(DevServerTest, RegistrationChecksItsFields) {
    // This account exists so that the later cases can collide with it. They spell its name and
    // address with other capitals, which must still count as taken.
    sign_up("taken_name", "password1", {{"email", "taken@example.com"}});
    struct Case {
        Fields fields;
        const char* msg;
    };
    // Each case spoils one thing and keeps the rest valid, so the message names the check that
    // refused it. password_re is left out except where the mismatch is the point. The long name is
    // 101 characters.
    const std::vector<Case> cases = {
        {{{"username", "ab"}, {"password", "password1"}}, "err_username_invalid"},
        {{{"username", "  "}, {"password", "password1"}}, "err_username_invalid"},
        {{{"username", "new_one"}, {"password", "short"}}, "err_password_short"},
        {{{"username", "new_one"}, {"password", "password1"}, {"password_re", "password2"}}, "err_password_mismatch"},
        {{{"username", "TAKEN_NAME"}, {"password", "password1"}}, "err_username_taken"},
        {{{"username", "new_one"}, {"password", "password1"}, {"email", "Taken@Example.com"}}, "err_email_taken"},
        {{{"username", "new_one"}, {"password", "password1"}, {"email", "not-an-address"}}, "err_email_invalid"},
        {{{"username", "new_one"}, {"password", "password1"}, {"sdt", "call me"}}, "err_phone_invalid"},
        {{{"username", "new_one"}, {"password", "password1"}, {"sex", "9"}}, "err_choice_invalid"},
        {{{"username", "new_one"}, {"password", "password1"}, {"sex", "1; DROP"}}, "err_choice_invalid"},
        {{{"username", "new_one"}, {"password", "password1"}, {"name", "tab\there"}}, "err_text_invalid"},
        {{{"username", "new_one"}, {"password", "password1"}, {"name", std::string(101, 'x')}}, "err_text_invalid"},
    };
    for (const Case& c : cases) {
        const Reply r = act("register", c.fields);
        EXPECT_EQ(text(r.json, "error"), "1") << r.body;
        // On failure the encoded form is printed, which keeps control characters and long values
        // readable on one line.
        EXPECT_EQ(text(r.json, "msg"), c.msg) << form_encode(c.fields);
    }
    // None of them made an account.
    EXPECT_EQ(act("login", {{"login_username", "new_one"}, {"login_password", "password1"}}).json["error"], "1");
}

TEST_F(DevServerTest, HostileAndNonAsciiTextIsKeptAsPlainText) {
    // The texts mix quotes, SQL fragments, LIKE wildcards, a backslash, right-to-left script and a
    // four-byte emoji. Each is sent through registration, login, update and rating, and must come
    // back byte for byte.
    const std::vector<std::string> nasty = {
        "Robert'); DROP TABLE users;--", "\" OR \"1\"=\"1", "Nguyễn Thị Ánh Tuyết", "مرحبا بالعالم", "100% _wild_ \\ ; '--",
        "表情😀 ' OR 1=1"};
    // The counter makes user names, e-mail addresses and device ids unique. It also ends up as the
    // number of accounts, which the last loop uses as the range of user ids, 1 to n.
    int n = 0;
    for (const std::string& s : nasty) {
        SCOPED_TRACE(s);
        const std::string user = s + " #" + std::to_string(++n);
        // The text goes into the password too, so the login inside sign_up() shows that hostile
        // passwords survive the round trip.
        const std::string pw = "pw " + s;
        const Fields profile = {{"name", s}, {"email", "o'brien+" + std::to_string(n) + "@ví-dụ.vn"},
                                {"address", s}, {"status", s + "\n" + s}};
        const json rec = sign_up(user, pw, profile, "device-" + std::to_string(n));
        EXPECT_EQ(val_of(rec, "username"), user);
        EXPECT_EQ(val_of(rec, "name"), s);
        EXPECT_EQ(val_of(rec, "address"), s);
        // A line break is allowed in status, whereas RegistrationChecksItsFields has a tab in name
        // refused.
        EXPECT_EQ(val_of(rec, "status"), s + "\n" + s);
        EXPECT_EQ(val_of(rec, "email"), "o'brien+" + std::to_string(n) + "@ví-dụ.vn");

        const std::string id = rec["user_id"];
        const std::string dev = "device-" + std::to_string(n);
        // Sent under the same device id that logged in; any other would be refused with
        // err_not_logged_in. The new values differ from the registered ones, so the checks below
        // cannot pass on old data.
        const Reply up = act("update_account",
                             {{"user_id", id}, {"user_lang", "vi"}, {"name", s + s}, {"address", "«" + s + "»"}}, dev);
        EXPECT_EQ(text(up.json, "error"), "0") << up.body;
        EXPECT_EQ(val_of(up.json, "name"), s + s);
        EXPECT_EQ(val_of(up.json, "address"), "«" + s + "»");
        EXPECT_EQ(up.json["user_lang"], "vi");

        // A separate read shows that the update was stored and not merely echoed in its own
        // answer.
        const Reply by_id = act("get_user_by_id", {{"user_id", id}, {"user_lang", "vi"}}, dev);
        EXPECT_EQ(val_of(by_id.json, "name"), s + s);

        EXPECT_EQ(act("submit_rate", {{"app_id", "taximeter"}, {"inp_review", s}, {"star_feedback", "4"}, {"user_id", id}}, dev)
                      .status,
                  200);
        const Reply rate = act("get_rate", {{"user_id", id}, {"app_id", "taximeter"}}, dev);
        EXPECT_EQ(text(rate.json, "comment"), s);
        // Stars are sent counting from 0 and read back counting from 1, so the 4 submitted above
        // returns as 5.
        EXPECT_EQ(text(rate.json, "star"), "5");
    }
    // All accounts are still there: nothing was taken as SQL.
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(act("get_user_by_id", {{"user_id", std::to_string(i)}}).status, 200) << i;
}

TEST_F(DevServerTest, UpdateStoresTheAvatarFileAndServesItBack) {
    const json rec = sign_up("with_face", "password1");
    const std::string id = rec["user_id"];
    // The width and height differ so that swapped dimensions would show. PNG is lossless, which
    // allows the exact comparison of pixels below.
    const QImage face = test_picture(24, 16, Qt::red);
    const std::string png = encoded(face, "PNG");
    const Reply up = client.post_multipart(
        with(common("update_account"), {{"user_id", id}, {"user_lang", "en"}, {"name", "Face Owner"}, {"sex", "1"}}),
        {{"avatar", png, "avatar.png", "application/octet-stream"}});
    ASSERT_EQ(text(up.json, "error"), "0") << up.body;
    EXPECT_EQ(val_of(up.json, "name"), "Face Owner");
    const std::string url = text(up.json, "avatar");
    ASSERT_FALSE(url.empty());
    const Reply pic = client.get(url);
    EXPECT_EQ(pic.status, 200);
    // The part was declared as application/octet-stream, yet it is served as image/png: the type
    // given back does not simply repeat what the sender claimed.
    EXPECT_EQ(pic.content_type, "image/png");
    EXPECT_EQ(decoded(pic.body), face.convertToFormat(QImage::Format_ARGB32));
    // The bytes are the user's: no browser may take them for a page or a script.
    const auto nosniff = pic.headers.find("X-Content-Type-Options");
    ASSERT_NE(nosniff, pic.headers.end());
    EXPECT_EQ(nosniff->second, "nosniff");

    // A picture part sent without a file name is still the picture; a JPEG stays a JPEG. What rode along
    // behind the picture (here a page) is not kept.
    const std::string jpeg = encoded(test_picture(40, 30, Qt::blue), "JPEG") + "<html><script>alert(1)</script>";
    const Reply unnamed = client.post_multipart(with(common("update_account"), {{"user_id", id}}), {{"avatar", jpeg, "", ""}});
    ASSERT_EQ(text(unnamed.json, "error"), "0") << unnamed.body;
    const Reply second = client.get(text(unnamed.json, "avatar"));
    EXPECT_EQ(second.content_type, "image/jpeg");
    // JPEG is lossy, so only the dimensions are compared, not the pixels.
    EXPECT_EQ(decoded(second.body).size(), QSize(40, 30));
    EXPECT_EQ(second.body.find("<script>"), std::string::npos);
    EXPECT_NE(text(unnamed.json, "avatar"), url) << "a new picture gets a new link";

    // Without a new picture the old one stays; a file that is no picture, or only looks like one by its
    // first bytes, or is too large a picture, is refused and changes nothing.
    const Reply again = act("update_account", {{"user_id", id}, {"user_lang", "en"}, {"status", "busy"}});
    // The link is compared with the one from the JPEG upload, the latest accepted picture.
    EXPECT_EQ(text(again.json, "avatar"), text(unnamed.json, "avatar"));
    // The signature is built with an explicit length of 8 and then followed by bytes that make no
    // picture. The last entry is a genuine PNG, refused for its width alone.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"a GIF", "GIF89a...."},
        {"a PNG signature and junk", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x7f')},
        {"a page behind a PNG signature", std::string("\x89PNG\r\n\x1a\n", 8) + "<html><script>alert(1)</script>"},
        {"5000 pixels wide", encoded(test_picture(5000, 2, Qt::green), "PNG")},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        // Each refused upload also carries a new name. The check after the loop finds the old name
        // still there, which shows that a bad picture rejects the whole update and not just its
        // file part.
        const Reply bad = client.post_multipart(with(common("update_account"), {{"user_id", id}, {"name", "Changed"}}),
                                                {{"avatar", bytes, "a.png", "image/png"}});
        EXPECT_EQ(text(bad.json, "msg"), "err_avatar_invalid");
    }
    EXPECT_EQ(val_of(act("get_user_by_id", {{"user_id", id}}).json, "name"), "Face Owner");
}

TEST_F(DevServerTest, AccountChangesNeedTheDeviceThatLoggedIn) {
    // The login comes from phone-a, so that is the one device with a session; phone-b knows the
    // user id but has none.
    const json rec = sign_up("guarded", "password1", {{"email", "g@example.com"}}, "phone-a");
    const std::string id = rec["user_id"];
    const Reply up = act("update_account", {{"user_id", id}, {"name", "intruder"}}, "phone-b");
    EXPECT_EQ(text(up.json, "msg"), "err_not_logged_in");
    // The current password given here is correct, so the refusal comes from the device and not
    // from the password check.
    const Reply pw = act("change_password",
                         {{"user_id", id}, {"password", "password1"}, {"password_new", "hijacked1"}, {"password_re_new", "hijacked1"}},
                         "phone-b");
    EXPECT_EQ(text(pw.json, "msg"), "err_not_logged_in");
    EXPECT_EQ(act("submit_rate", {{"app_id", "taximeter"}, {"inp_review", "x"}, {"star_feedback", "0"}, {"user_id", id}}, "phone-b").status,
              403);
    // Another device sees the public fields only.
    const json other = act("get_user_by_id", {{"user_id", id}}, "phone-b").json;
    EXPECT_EQ(val_of(other, "username"), "guarded");
    // The marker from val_of() means that the e-mail field is left out of the list, not sent
    // empty.
    EXPECT_EQ(val_of(other, "email"), "<absent>");
    EXPECT_FALSE(other.contains("user_password"));
    EXPECT_EQ(val_of(act("get_user_by_id", {{"user_id", id}}, "phone-a").json, "email"), "g@example.com");
    // A well-formed id with no account gives 404, while text that is not a number gives 400 and is
    // not cut down to its leading 1.
    EXPECT_EQ(act("get_user_by_id", {{"user_id", "999"}}).status, 404);
    EXPECT_EQ(act("get_user_by_id", {{"user_id", "1 OR 1=1"}}).status, 400);
}

TEST_F(DevServerTest, ChangePasswordChecksTheCurrentOneAndEndsSessions) {
    const std::string id = sign_up("changer", "old-password")["user_id"];
    // Captures the id and varies the three passwords; the default device is used, the same one
    // sign_up() logged in with.
    auto change = [&](const std::string& cur, const std::string& n1, const std::string& n2) {
        return act("change_password", {{"user_id", id}, {"user_lang", "en"}, {"password", cur}, {"password_new", n1}, {"password_re_new", n2}});
    };
    // These three refusals must leave both the password and the session as they were, because the
    // change further down still needs the old password and a logged-in device.
    EXPECT_EQ(text(change("wrong-password", "new-password", "new-password").json, "msg"), "err_password_wrong");
    EXPECT_EQ(text(change("old-password", "new-password", "other-password").json, "msg"), "err_password_mismatch");
    EXPECT_EQ(text(change("old-password", "tiny", "tiny").json, "msg"), "err_password_short");
    const Reply ok = change("old-password", "new-password", "new-password");
    EXPECT_EQ(text(ok.json, "error"), "0") << ok.body;
    EXPECT_EQ(text(ok.json, "msg"), "msg_password_changed");
    // A failed login opens no session, so the update tried next still finds this device logged
    // out.
    EXPECT_EQ(text(act("login", {{"login_username", "changer"}, {"login_password", "old-password"}}).json, "error"), "1");
    // The session ended with the change: this device must log in again before changing anything.
    EXPECT_EQ(text(act("update_account", {{"user_id", id}, {"name", "x"}}).json, "msg"), "err_not_logged_in");
    EXPECT_EQ(text(act("login", {{"login_username", "changer"}, {"login_password", "new-password"}}).json, "error"), "0");
}

TEST_F(DevServerTest, LostPasswordHandsOutAFreshTemporaryOne) {
    sign_up("forgetful", "remembered1", {{"email", "f@example.com"}});
    // The account can be named by e-mail address, as here, or by user name, as in the second
    // request.
    const Reply r1 = act("get_password", {{"inp_info", "f@example.com"}});
    ASSERT_EQ(text(r1.json, "error"), "0") << r1.body;
    for (const char* m : {"msg", "msg_en", "password"}) EXPECT_FALSE(text(r1.json, m).empty());
    const std::string temp = r1.json["password"];
    EXPECT_NE(temp, "remembered1");
    const Reply r2 = act("get_password", {{"inp_info", "forgetful"}});
    EXPECT_NE(text(r2.json, "password"), temp) << "each request makes a new one";
    const std::string temp2 = r2.json["password"];
    // Only the latest temporary password works: the second request replaced the first one, so temp
    // is refused on the next line.
    EXPECT_EQ(text(act("login", {{"login_username", "forgetful"}, {"login_password", temp2}}).json, "error"), "0");
    EXPECT_EQ(text(act("login", {{"login_username", "forgetful"}, {"login_password", temp}}).json, "error"), "1");
    // Asking for it does not lock the owner out.
    EXPECT_EQ(text(act("login", {{"login_username", "forgetful"}, {"login_password", "remembered1"}}).json, "error"), "0");

    const Reply none = act("get_password", {{"inp_info", "nobody@example.com"}});
    EXPECT_EQ(text(none.json, "error"), "1");
    // The answer for an unknown address has no password member at all, not even an empty one.
    EXPECT_FALSE(none.json.contains("password"));
    EXPECT_EQ(text(act("get_password", {{"inp_info", "  "}}).json, "msg"), "err_lost_password_missing");
}

TEST_F(DevServerTest, RatingsAreKeptPerUserAndApp) {
    const std::string id = sign_up("rater", "password1")["user_id"];
    // With nothing rated yet the answer is an empty object, not an error.
    EXPECT_EQ(act("get_rate", {{"user_id", id}, {"app_id", "taximeter"}}).json, json::object());
    EXPECT_EQ(act("submit_rate", {{"app_id", "taximeter"}, {"inp_review", ""}, {"star_feedback", "2"}, {"user_id", id}}).status, 200);
    json got = act("get_rate", {{"user_id", id}, {"app_id", "taximeter"}}).json;
    // The stars sent count from 0, so the 2 above reads back as 3. An empty review is allowed as
    // long as stars are given.
    EXPECT_EQ(text(got, "star"), "3");
    EXPECT_EQ(text(got, "comment"), "");
    // A review without stars replaces the earlier feedback, and has no "star".
    act("submit_rate", {{"app_id", "taximeter"}, {"inp_review", "Nice"}, {"star_feedback", "-1"}, {"user_id", id}});
    got = act("get_rate", {{"user_id", id}, {"app_id", "taximeter"}}).json;
    EXPECT_EQ(text(got, "comment"), "Nice");
    // Stars of -1 mean none were given. The earlier 3 must be gone too, because the new feedback
    // replaces the old one as a whole.
    EXPECT_FALSE(got.contains("star"));
    EXPECT_EQ(act("get_rate", {{"user_id", id}, {"app_id", "other_app"}}).json, json::object());

    // In turn: neither text nor stars, stars out of range, stars that are not a number, an app id
    // with a space, and a negative user id.
    for (const Fields& bad : std::vector<Fields>{
             {{"app_id", "taximeter"}, {"inp_review", "  "}, {"star_feedback", "-1"}, {"user_id", id}},
             {{"app_id", "taximeter"}, {"inp_review", "x"}, {"star_feedback", "10"}, {"user_id", id}},
             {{"app_id", "taximeter"}, {"inp_review", "x"}, {"star_feedback", "two"}, {"user_id", id}},
             {{"app_id", "tax meter"}, {"inp_review", "x"}, {"star_feedback", "1"}, {"user_id", id}},
             {{"app_id", "taximeter"}, {"inp_review", "x"}, {"star_feedback", "1"}, {"user_id", "-3"}}}) {
        const Reply r = act("submit_rate", bad);
        // Bad rating forms are refused with HTTP 400, unlike a failed login, which answers 200
        // with error "1".
        EXPECT_EQ(r.status, 400) << form_encode(bad);
        EXPECT_EQ(text(r.json, "error"), "1");
    }
}

TEST_F(DevServerTest, ConcurrentRegistrationsOfOneNameMakeOneAccount) {
    constexpr int kThreads = 6;
    // Sized before the threads start: each thread writes its own element, so no lock is needed and
    // the vector is not reallocated meanwhile.
    std::vector<std::string> results(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Each thread has its own client and thus its own connection; sharing the fixture's
            // client would not put the registrations in real competition.
            ServerClient own(server);
            const std::string pw = "password-" + std::to_string(i);
            results[static_cast<size_t>(i)] =
                own.post(with(common("register"), {{"username", "same_name"}, {"password", pw}, {"password_re", pw}}))
                    .json.value("msg", "");
        });
    // The results may be read only after every thread has been joined.
    for (std::thread& t : threads) t.join();
    // Together the two counts cover all six threads: one success and five refusals, so any other
    // message, an empty one included, fails the test.
    EXPECT_EQ(std::count(results.begin(), results.end(), "msg_register_success"), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), "err_username_taken"), kThreads - 1);
}

TEST_F(DevServerTest, TheDatabaseHoldsNoPasswordInClear) {
    // Unusual strings, so that a byte search of the database cannot hit them by chance.
    const std::string first = "first-Pässword-7781", second = "second-pw-ZQ9";
    const std::string id = sign_up("secretive", first)["user_id"];
    // Leaves a replaced password and a current one; the request below adds a temporary one, so
    // three passwords are searched for.
    act("change_password", {{"user_id", id}, {"password", first}, {"password_new", second}, {"password_re_new", second}});
    const std::string temp = act("get_password", {{"inp_info", "secretive"}}).json["password"];
    const std::string db = db_bytes();
    // The searches below expect to find nothing and would pass on an empty read, so a name known
    // to be stored has to be found first.
    ASSERT_NE(db.find("secretive"), std::string::npos) << "the test reads the right file";
    EXPECT_NE(db.find("$argon2id$"), std::string::npos) << "passwords are kept as Argon2id hashes";
    for (const std::string& pw : {first, second, temp}) EXPECT_EQ(db.find(pw), std::string::npos) << pw;
}

TEST_F(DevServerTest, BadFormsGetAClearJsonErrorAndTheServerGoesOn) {
    struct Case {
        std::string body, type;
        int status;
        const char* msg;
    };
    // The bodies are written out by hand because form_encode() would escape a stray "%" to %25 and
    // so repair the broken ones. An empty msg means that any message will do for that case.
    const std::vector<Case> cases = {
        {"function=no_such_action", "application/x-www-form-urlencoded", 400, "err_unknown_action"},
        {"lang=en&os=android", "application/x-www-form-urlencoded", 400, "err_bad_form"},
        {"function=%zzlogin", "application/x-www-form-urlencoded", 400, "err_bad_form"},
        {"function=login&login_username=%ff%fe", "application/x-www-form-urlencoded", 400, "err_bad_form"},
        {"=x&function=login", "application/x-www-form-urlencoded", 400, "err_bad_form"},
        {R"({"function":"login"})", "application/json", 400, "err_bad_form"},
        {"--nope\r\nbroken", "multipart/form-data; boundary=nope", 400, ""},
        {"", "application/x-www-form-urlencoded", 400, "err_bad_form"},
    };
    for (const Case& c : cases) {
        const Reply r = client.post_raw(c.body, c.type);
        EXPECT_EQ(r.status, c.status) << c.body;
        // Even a form the server cannot read must be answered in JSON; text() could find no error
        // member in a discarded value.
        ASSERT_FALSE(r.json.is_discarded()) << c.body << " -> " << r.body;
        EXPECT_EQ(text(r.json, "error"), "1");
        if (*c.msg) {
            EXPECT_EQ(text(r.json, "msg"), c.msg) << c.body;
        }
    }
    const Reply missing = client.get("/no/such/page");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(text(missing.json, "msg"), "err_not_found");
    // The encoded slash must not become a path separator that leads out of /media/ to a file
    // beside it.
    EXPECT_EQ(client.get("/media/..%2Fcurrencies.json").status, 404);
    // An ordinary request after all the bad ones shows that none of them brought the server down.
    EXPECT_EQ(act("get_list_currency").status, 200) << "still answering";
}

TEST_F(DevServerTest, EchoFormReadsTheFieldsBackInOrder) {
    // z_last appears twice and before a_first, so sorting the fields or merging equal keys would
    // show. The other value holds the characters that separate urlencoded fields, plus a non-ASCII
    // letter.
    const Fields f = with(common("echo_form"), {{"z_last", "1"}, {"a_first", "ü & = +"}, {"z_last", "2"}});
    const json plain = client.post(f).json;
    EXPECT_EQ(plain["kind"], "urlencoded");
    ASSERT_EQ(plain["fields"].size(), f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(plain["fields"][i][0], f[i].first);
        EXPECT_EQ(plain["fields"][i][1], f[i].second);
    }
    // The file is five zero bytes; a size of 5 in the answer shows that the content is not cut at
    // the first zero.
    const json multi = client.post_multipart(f, {{"avatar", std::string(5, '\0'), "avatar.png", "image/png"}}).json;
    EXPECT_EQ(multi["kind"], "multipart");
    ASSERT_EQ(multi["fields"].size(), f.size());
    // common() fills indexes 0 to 6 and the first z_last is 7, so a_first is at 8.
    EXPECT_EQ(multi["fields"][8][1], "ü & = +");
    ASSERT_EQ(multi["files"].size(), 1u);
    EXPECT_EQ(multi["files"][0]["size"], 5);
}

TEST_F(DevServerTest, LogsOneLinePerRequestWithoutFieldValues) {
    sign_up("logged_user", "log-secret-42");
    const std::string temp = act("get_password", {{"inp_info", "logged_user"}}).json["password"];
    // One kept-alive connection: the server logs a request before it reads the next one.
    act("get_list_currency");
    std::ifstream in(server.data_dir() / "server.log");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Four requests were sent, but only the first three are certain to be logged by now: the line
    // for the last one may still be on its way.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("POST /app_action.php function=register 200"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("function=login 200"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("function=get_password 200"), std::string::npos) << lines[2];
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("log-secret-42"), std::string::npos) << l;
        // The temporary password was sent in an answer and not in a form, so this covers response
        // data as well.
        EXPECT_EQ(l.find(temp), std::string::npos) << l;
        EXPECT_EQ(l.find("logged_user"), std::string::npos) << l;
    }
}

}  // namespace

// A second server told to take a port that one already listens on must not share it: the kernel would
// hand each connection to either, and with it accounts and ratings to either database.
TEST(DevServerPort, APortInUseIsRefused) {
    taxi_test::DevServer first;
    taxi_test::DevServerOptions second;
    // Tells the second server to use the port the first is already listening on, so first has to
    // be built before this line.
    second.extra_args = {"--port", std::to_string(first.port())};
    // The constructor itself has to throw, so a server that cannot get its port does not leave a
    // usable object behind.
    EXPECT_THROW(taxi_test::DevServer{second}, std::runtime_error);
    // The failed start must not disturb the server that already holds the port.
    EXPECT_TRUE(first.running());
}
