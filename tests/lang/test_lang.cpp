// Language packs on the real scene against a loopback server: the list, choosing a language, the packs'
// order, empty values, the after-selection callback, the by-key download, bad packs, right to left.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/ui/element_qt.h"
#include <nlohmann/json.hpp>

#include "framework/services/bramik_item_app.h"
#include "framework/services/bramik_lang.h"
#include "framework/services/bramik_login.h"
#include "support/log_capture.h"
#include "support/media_support.h"
#include "support/row_walk.h"
#include "support/loopback_server.h"

using namespace media_test;
using Json = nlohmann::ordered_json;

namespace {
const Image kFlagVi = gradient(30, 20);
const Image kFlagAr = gradient(36, 24);

class LangTest : public SceneTest {
protected:
    void SetUp() override {
        server_.serve("/flags/en.png", as_text(gradient(12, 8).encode_png()), "image/png");
        server_.serve("/flags/vi.png", as_text(kFlagVi.encode_png()), "image/png");
        server_.serve("/flags/ar.png", as_text(kFlagAr.encode_png()), "image/png");
        list_ = Json::array({
            {{"name", "English"}, {"key", "en"}, {"sel", "1"}, {"icon", server_.url("/flags/en.png")}},
            {{"name", "Tiếng Việt"}, {"key", "vi"}, {"sel", 0}, {"icon", server_.url("/flags/vi.png")}},
            {{"name", "العربية"}, {"key", "ar"}, {"sel", "0"}, {"icon", server_.url("/flags/ar.png")}},
        });
        packs_["en"] = pack("en", {{"ok", "OK"}}, {{"caption_fare", "FARE"}, {"begin", "Begin"}});
        packs_["vi"] = pack("vi", {{"ok", "Đồng ý"}, {"exit_app_ask", "Bạn muốn thoát?"}, {"begin", "Bắt đầu (khung)"},
                                   {"sel_lang_app", "Chọn ngôn ngữ"}},
                            {{"caption_fare", "CƯỚC PHÍ"}, {"begin", "Bắt đầu"}, {"caption_time", ""}});
        packs_["ar"] = pack("ar", {{"ok", "حسنا"}}, {{"caption_fare", "الأجرة"}, {"begin", "ابدأ"}});
        server_.on_action("list_country", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(list_text_.empty() ? list_.dump() : list_text_, "application/json");
        });
        server_.on_action("download_lang", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string key = req.get_param_value("key");
            res.set_content(answer_override_.empty() ? packs_[key] : answer_override_, "application/json");
        });
        server_.on_action("dowwnload_lang_by_key", [this](const httplib::Request& req, httplib::Response& res) {
            auto j = Json::parse(packs_[req.get_param_value("key")]);
            j["lang_key"] = j["key"].get<std::string>() == "vi" ? "Tiếng Việt" : "?";
            j["lang_icon"] = by_key_icon_.empty() ? server_.url("/flags/" + j["key"].get<std::string>() + ".png")
                                                  : server_.url(by_key_icon_);
            res.set_content(j.dump(), "application/json");
        });
        start_app();
    }
    void TearDown() override {
        rt_.reset();
        server_.stop();
    }
    void start_app() {
        start([this](Options& o) { o.server = server_.base_url(); });
    }
    static std::string pack(const std::string& key, const Json& framework, const Json& app) {
        return Json{{"key", key}, {"lang_framework", framework.dump()}, {"lang_app", app.dump()}}.dump();
    }

    Bramik_lang& lang() { return *SceneObject::find_component<Bramik_lang>("Bramik"); }
    Prefs& prefs() { return rt().prefs(); }
    // The list box's rows in view, top to bottom (a long list makes rows only for those).
    std::vector<Element> rows() { return shown_rows(host().box_rows()); }
    Bramik_item_app* row(size_t i) { return row_of<Bramik_item_app>(rows().at(i)); }
    void open_list() {
        Button(scene().find("btn_show_sel_lang")).click();
        settle();
    }
    void choose(size_t i) {
        Button(rows().at(i)).click();
        settle();
    }
    // The text on screen under a language key: the app's group first, then the framework's.
    // Every panel is made first, as if each had been opened: those made before a change of language
    // and those made after it show the same.
    std::string shown(const std::string& key) {
        make_every_panel();
        const auto& g = lang().app_texts;
        for (size_t i = 0; i < g.key.size(); ++i)
            if (g.key[i] == key) return g.emp[i].text();
        for (size_t i = 0; i < lang().key.size(); ++i)
            if (lang().key[i] == key) return lang().emp_val[i].text();
        return "(no text " + key + ")";
    }
    ImageElement lang_button_icon() { return lang().app_texts.List_img_change_icon_lang.at(0); }
    Element named(const char* name) { return scene().find(name); }

    LoopbackServer server_;
    Json list_;
    std::string list_text_, answer_override_, by_key_icon_;
    std::map<std::string, std::string> packs_;
};
}  // namespace

TEST_F(LangTest, AFreshInstallShowsEnglishAndTheScenesIcon) {
    EXPECT_TRUE(prefs().all().empty());
    EXPECT_EQ(shown("caption_fare"), "FARE");
    EXPECT_EQ(shown("ok"), "OK");
    EXPECT_EQ(shown("exit_app_ask"), "Do you want to exit?");
    EXPECT_EQ(app().txt_btn_play.text(), "Begin");
    EXPECT_EQ(lang().get_name_lang(), "English");
    EXPECT_EQ(lang_button_icon().picture(), asset_picture("icon_lang"));
    EXPECT_FALSE(rt().view().rootObject()->property("rightToLeft").toBool());
}

TEST_F(LangTest, TheMetersButtonOpensTheListWithTheLanguageInForceHighlighted) {
    open_list();
    Bramik& b = host();
    EXPECT_TRUE(b.panel_box.active());
    EXPECT_EQ(b.txt_box_title.text(), "Choose your language and country");
    EXPECT_EQ(b.img_box_icon.picture(), asset_picture("icon_lang"));
    EXPECT_TRUE(b.button_box_close.active());  // a unit without a back key can leave it
    EXPECT_FALSE(b.button_box_search.active());
    const auto forms = server_.forms();
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms[0].find("function")->second, "list_country");
    EXPECT_EQ(forms[0].find("lang")->second, "en");

    ASSERT_EQ(rows().size(), 3u);
    const char* names[] = {"English", "Tiếng Việt", "العربية"};
    const char* keys[] = {"en", "vi", "ar"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        Bramik_item_app* r = row(i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->txt_name.text(), names[i]);
        EXPECT_EQ(r->s_data, keys[i]);
        EXPECT_EQ(r->type, 2);
        EXPECT_FALSE(r->btn_share.active());
        EXPECT_FALSE(r->btn_link.active());
        EXPECT_FALSE(r->btn_download.active());
    }
    EXPECT_EQ(row(0)->img_bg.color(), Color::from_bytes(b.color_highlight));
    EXPECT_NE(row(1)->img_bg.color(), Color::from_bytes(b.color_highlight));  // "sel" 0 as a number
    EXPECT_EQ(row(1)->img_icon.picture()->image().pixels(), kFlagVi.pixels());
    EXPECT_EQ(row(2)->img_icon.picture()->image().pixels(), kFlagAr.pixels());
    EXPECT_FALSE(b.check_file_exist("lang_icon"));  // the list's icons are not stored
}

TEST_F(LangTest, TheListsCloseButtonLeavesItWithTheLanguageAsItWas) {
    open_list();
    Bramik& b = host();
    ASSERT_TRUE(b.button_box_close.interactable());
    b.button_box_close.click();
    EXPECT_FALSE(b.panel_box.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
    EXPECT_EQ(lang().get_name_lang(), "English");
    EXPECT_EQ(server_.forms().size(), 1u);  // the list only: nothing downloaded
}

TEST_F(LangTest, ChoosingALanguageTurnsTheMeterAndTheFrameworkIntoIt) {
    open_list();
    choose(1);
    Bramik& b = host();
    const auto forms = server_.forms();
    EXPECT_EQ(forms.back().find("function")->second, "download_lang");
    EXPECT_EQ(forms.back().find("key")->second, "vi");

    EXPECT_EQ(prefs().get_string("lang"), "vi");
    EXPECT_EQ(prefs().get_string("lang_name"), "Tiếng Việt");
    EXPECT_EQ(lang().get_name_lang(), "Tiếng Việt");
    EXPECT_FALSE(b.panel_box.active());
    EXPECT_EQ(shown("caption_fare"), "CƯỚC PHÍ");
    EXPECT_EQ(shown("ok"), "Đồng ý");
    EXPECT_EQ(shown("exit_app_ask"), "Bạn muốn thoát?");
    EXPECT_EQ(app().txt_btn_play.text(), "Bắt đầu");
    EXPECT_EQ(prefs().get_string("begin"), "Bắt đầu");  // in both packs: the app's text wins
    // An empty value is stored empty; the screen keeps its text, a lookup gives the empty text.
    ASSERT_TRUE(prefs().has_key("caption_time"));
    EXPECT_EQ(prefs().get_string("caption_time", "x"), "");
    EXPECT_EQ(shown("caption_time"), "TIME");
    EXPECT_EQ(tr_text(prefs(), "caption_time", "TIME"), "");

    // The row's icon is kept as "lang_icon" and shown on the language button in its own colours.
    auto stored = Image::decode(file_bytes(std::filesystem::path(data_dir()) / "lang_icon"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixels(), kFlagVi.pixels());
    EXPECT_EQ(lang_button_icon().picture()->image().pixels(), kFlagVi.pixels());
    EXPECT_EQ(lang_button_icon().color(), (Color{1, 1, 1, 1}));

    // The list in the new language, with the new language in force at the server.
    server_.serve("/x", "");
    open_list();
    EXPECT_EQ(b.txt_box_title.text(), "Chọn ngôn ngữ");
    EXPECT_EQ(server_.forms().back().find("lang")->second, "vi");
    EXPECT_EQ(server_.forms().back().find("lang_name")->second, "Tiếng Việt");

    // The next start-up applies the stored pack and icon.
    start_app();
    EXPECT_EQ(shown("caption_fare"), "CƯỚC PHÍ");
    EXPECT_EQ(shown("ok"), "Đồng ý");
    EXPECT_EQ(app().txt_btn_play.text(), "Bắt đầu");
    EXPECT_EQ(lang().get_name_lang(), "Tiếng Việt");
    EXPECT_EQ(lang_button_icon().picture()->image().pixels(), kFlagVi.pixels());
}

// The login panel is made on its first showing, after the start applied the stored language: its
// language button shows that language's icon then, and the scene's own once all data is erased.
TEST_F(LangTest, TheLoginPanelMadeAfterTheStartShowsTheStoredLanguagesIconUntilAllDataIsErased) {
    open_list();
    choose(1);
    start_app();
    Bramik_login& login = *SceneObject::find_component<Bramik_login>("Bramik");
    ASSERT_FALSE(login.panel_account_login.made());
    login.show_login();
    ASSERT_TRUE(login.panel_account_login.shown());
    const ImageElement icon = lang().img_icon_lang_login;
    ASSERT_EQ(icon.name(), "img_icon_lang_login");
    ASSERT_TRUE(icon.picture());
    EXPECT_EQ(icon.picture()->image().pixels(), kFlagVi.pixels());
    EXPECT_EQ(icon.color(), (Color{1, 1, 1, 1}));

    host().delete_all_data();
    EXPECT_EQ(icon.picture(), asset_picture("icon_lang"));
    EXPECT_NE(icon.color(), (Color{1, 1, 1, 1}));  // the scene's tint again
}

TEST_F(LangTest, AListOpenedWithACallbackCallsItOnceAfterTheBoxCloses) {
    std::vector<std::string> calls;
    bool box_open_in_call = true;
    lang().show_list_lang(owned_text([&](const std::string& answer) {
        calls.push_back(answer);
        box_open_in_call = host().panel_box.active();
    }));
    settle();
    choose(2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], packs_["ar"]);
    EXPECT_FALSE(box_open_in_call);

    open_list();  // the meter's button, without a callback
    choose(1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(prefs().get_string("lang"), "vi");
}

TEST_F(LangTest, ARightToLeftLanguageMirrorsTheScreensButNotTheDigits) {
    QQuickItem* root = rt().view().rootObject();
    auto scene_x = [](const Element& e) { return item_of(e)->mapToScene(QPointF(0, 0)).x(); };
    auto x_of = [&](const char* name) { return scene_x(named(name)); };
    auto glyph_order_ok = [&] {
        // The time area: eight glyphs, left to right.
        auto glyphs = Container(scene().find("area_digit")).children();
        if (glyphs.size() < 2) return false;
        for (size_t i = 1; i < glyphs.size(); ++i)
            if (scene_x(glyphs[i]) <= scene_x(glyphs[i - 1])) return false;
        return true;
    };
    frames(1.0f / 60, 2);
    ASSERT_GT(x_of("btn_show_setting"), x_of("btn_show_sel_lang"));  // the gear at the right end
    EXPECT_TRUE(glyph_order_ok());

    open_list();
    choose(2);
    frames(1.0f / 60, 2);
    EXPECT_TRUE(root->property("rightToLeft").toBool());
    EXPECT_LT(x_of("btn_show_setting"), x_of("btn_show_sel_lang"));  // now at the left end
    EXPECT_TRUE(glyph_order_ok());
    EXPECT_EQ(app().txt_btn_play.text(), "ابدأ");

    start_app();  // kept across a restart
    frames(1.0f / 60, 2);
    EXPECT_TRUE(rt().view().rootObject()->property("rightToLeft").toBool());
    open_list();
    choose(0);
    EXPECT_FALSE(rt().view().rootObject()->property("rightToLeft").toBool());
}

// The language, its name and both packs change together or not at all: an answer with a pack that is
// not a JSON object of texts leaves everything as it was, with the list still open for another choice.
TEST_F(LangTest, AnAnswerThatIsNotAPackChangesNothing) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    struct Case {
        const char* name;
        Json framework, app;
    };
    const Case cases[] = {
        {"framework pack not JSON", "{not json", R"({"caption_fare":"X"})"},
        {"framework pack an array", "[1,2]", R"({"caption_fare":"X"})"},
        {"app pack not JSON", R"({"ok":"Y"})", "<html>"},
        {"a text that is an object", R"({"ok":"Y"})", R"({"caption_fare":{"a":1}})"},
        {"a text that is a list", R"({"ok":"Y","caption_fare":["X"]})", ""},
        {"a pack given as an object, not as a text", Json{{"ok", "Y"}}, ""},
        {"a pack given as a number", R"({"ok":"Y"})", 12},
        {"a pack nested 100,000 deep", R"({"ok":"Y"})", deep},
        {"a text nested 100,000 deep", R"({"ok":"Y"})", "{\"caption_fare\":" + deep + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_app();
        ASSERT_TRUE(prefs().delete_all());
        const std::string name_before = lang().get_name_lang();
        answer_override_ = Json{{"key", "vi"}, {"lang_framework", c.framework}, {"lang_app", c.app}}.dump();
        open_list();
        choose(1);
        EXPECT_TRUE(prefs().all().empty());
        EXPECT_EQ(shown("ok"), "OK");
        EXPECT_EQ(shown("caption_fare"), "FARE");
        EXPECT_TRUE(host().panel_box.active());
        EXPECT_FALSE(host().check_file_exist("lang_icon"));
        EXPECT_EQ(lang().get_name_lang(), name_before);
        EXPECT_FALSE(host().panel_msg.active());
    }
}

TEST_F(LangTest, AnswersOfTheWrongShapeStoreNothingOrTheirValuesAsText) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    for (const std::string& bad : {std::string("[]"), std::string("\"text\""), std::string("not json at all"), std::string(" "), deep}) {
        SCOPED_TRACE(bad.substr(0, 20));
        answer_override_ = bad;
        open_list();
        if (!rows().empty()) choose(1);
        EXPECT_TRUE(prefs().all().empty());
        EXPECT_EQ(shown("caption_fare"), "FARE");
    }
    // Values that are not texts are stored in their text form; a null as an empty text.
    answer_override_ = Json{{"key", "vi"},
                            {"lang_framework", R"({"n":12,"f":true,"d":1.50})"},
                            {"lang_app", R"({"caption_fare":"CƯỚC", "z": null})"}}
                           .dump();
    open_list();
    choose(1);
    EXPECT_EQ(prefs().get_string("n"), "12");
    EXPECT_EQ(prefs().get_string("f"), "true");
    EXPECT_EQ(prefs().get_string("d"), "1.5");
    EXPECT_EQ(prefs().get_string("z", "x"), "");
    EXPECT_EQ(shown("caption_fare"), "CƯỚC");

    // A list that is not an array opens nothing, nor does one nested 100,000 deep; records that are not
    // objects make no row.
    start_app();
    for (const std::string& not_list : {std::string(R"({"name":"English"})"), deep}) {
        list_text_ = not_list;
        open_list();
        EXPECT_FALSE(host().panel_box.active());
    }
    list_text_ = R"([1, "x", null, {"name":"Tiếng Việt","key":"vi","sel":1,"icon":""}, {"name":null,"key":"en"}])";
    open_list();
    EXPECT_TRUE(host().panel_box.active());
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(row(0)->txt_name.text(), "Tiếng Việt");
    EXPECT_EQ(row(0)->img_bg.color(), Color::from_bytes(host().color_highlight));  // "sel" 1 reads as "1"
    EXPECT_EQ(row(1)->txt_name.text(), "");
}

// A pack writes texts only: a key some component owns (the language in force, the stored login, the
// meter's prices, currency and trips) is left as it is, however the pack spells it.
TEST_F(LangTest, APackWritesNoKeyAComponentOwns) {
    ASSERT_TRUE(prefs().set_string("name_currency", "EUR"));
    LogCapture log;
    answer_override_ = pack("vi",
                            {{"id_user_login", "42"}, {"data_user_login", R"({"id":"42"})"}, {"ok", "Đồng ý"}, {"lang", "xx"}},
                            {{"name_currency", "XXX"}, {"km_item_price_3", "9"}, {"h_date_time_0", "yesterday"},
                             {"price_per_km_val", "5"}, {"caption_fare", "CƯỚC PHÍ"}});
    open_list();
    choose(1);
    EXPECT_EQ(prefs().get_string("ok"), "Đồng ý");
    EXPECT_EQ(prefs().get_string("caption_fare"), "CƯỚC PHÍ");
    EXPECT_EQ(shown("caption_fare"), "CƯỚC PHÍ");
    EXPECT_EQ(prefs().get_string("lang"), "vi");
    EXPECT_EQ(prefs().get_string("name_currency"), "EUR");
    for (const char* kept : {"id_user_login", "data_user_login", "km_item_price_3", "h_date_time_0", "price_per_km_val"})
        EXPECT_FALSE(prefs().has_key(kept)) << kept;
    for (const char* kept : {"id_user_login", "data_user_login", "lang", "name_currency", "km_item_price_3", "h_date_time_0", "price_per_km_val"})
        EXPECT_TRUE(log.has(std::string("Language pack: \"") + kept + "\" is kept data, not a text of the pack; left as it is")) << kept;
    EXPECT_FALSE(host().panel_box.active());
    start_app();  // the next start reads no login the pack made
    EXPECT_FALSE(prefs().has_key("id_user_login"));
    EXPECT_FALSE(prefs().has_key("data_user_login"));
    EXPECT_EQ(shown("ok"), "Đồng ý");
}

TEST_F(LangTest, MegabytesOfValuesAreStoredWholeAndTheAppGoesOn) {
    Json app = Json::object();
    for (int i = 0; i < 2000; ++i) app["k_" + std::to_string(i)] = std::string(1000, static_cast<char>('a' + i % 26));
    app["caption_fare"] = std::string(4'000'000, 'F');
    answer_override_ = pack("vi", {{"ok", "Đồng ý"}}, app);
    open_list();
    choose(1);
    EXPECT_EQ(prefs().get_string("k_1999"), std::string(1000, static_cast<char>('a' + 1999 % 26)));
    EXPECT_EQ(prefs().get_string("caption_fare").size(), 4'000'000u);
    EXPECT_EQ(shown("ok"), "Đồng ý");
    frames(1.0f / 60, 3);
    EXPECT_FALSE(host().panel_box.active());
    // And they are on disk, not only in memory.
    start_app();
    EXPECT_EQ(prefs().get_string("k_0"), std::string(1000, 'a'));
}

TEST_F(LangTest, DownloadByKeyAppliesThePackAndIconButNotTheLanguageInForce) {
    lang().dowwnload_lang_by_key("vi");
    settle();
    EXPECT_EQ(server_.forms().back().find("function")->second, "dowwnload_lang_by_key");
    EXPECT_EQ(server_.forms().back().find("key")->second, "vi");
    EXPECT_EQ(shown("caption_fare"), "CƯỚC PHÍ");
    EXPECT_EQ(lang().get_name_lang(), "Tiếng Việt");
    EXPECT_FALSE(prefs().has_key("lang"));
    EXPECT_FALSE(prefs().has_key("lang_name"));
    EXPECT_FALSE(host().panel_box.active());
    auto stored = Image::decode(file_bytes(std::filesystem::path(data_dir()) / "lang_icon"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixels(), kFlagVi.pixels());

    // A failed icon download keeps the stored icon.
    by_key_icon_ = "/flags/missing.png";
    lang().dowwnload_lang_by_key("ar");
    settle();
    EXPECT_EQ(shown("caption_fare"), "الأجرة");
    EXPECT_EQ(Image::decode(file_bytes(std::filesystem::path(data_dir()) / "lang_icon"))->pixels(), kFlagVi.pixels());
}

TEST_F(LangTest, AFailedListRequestOpensNothing) {
    server_.on_action("list_country", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    open_list();
    EXPECT_FALSE(host().panel_box.active());
    EXPECT_TRUE(prefs().all().empty());
}

TEST_F(LangTest, WhileAPackDownloadHangsTheBackKeyStillAnswers) {
    open_list();
    server_.close_gate();
    Button(rows().at(1)).click();
    step_until([&] { return server_.arrived >= 5; });  // the list, three icons, then the pack
    EXPECT_TRUE(host().panel_loading.active());
    frames(1.0f / 60, 30);
    rt().loop().keys().press(Key::Escape);
    frames(1.0f / 60);
    EXPECT_FALSE(host().panel_loading.active());
    EXPECT_FALSE(host().panel_box.active());
    EXPECT_FALSE(prefs().has_key("lang"));
    server_.open_gate();
    settle();
    // Backing out gave up on the request: its late answer changes nothing.
    EXPECT_FALSE(prefs().has_key("lang"));
    EXPECT_EQ(shown("caption_fare"), "FARE");
    EXPECT_FALSE(host().panel_box.active());
}

TEST_F(LangTest, APackTheStoreRefusesHalfWayLeavesNoneOfItStored) {
    refuse_writes(std::filesystem::path(data_dir()) / "prefs.sqlite", "caption_time");
    open_list();
    choose(1);
    // Refused at the app pack's third text: neither pack nor the language itself is stored.
    EXPECT_FALSE(prefs().has_key("ok"));
    EXPECT_FALSE(prefs().has_key("caption_fare"));
    EXPECT_FALSE(prefs().has_key("lang"));
    EXPECT_FALSE(prefs().has_key("lang_name"));
    EXPECT_EQ(shown("caption_fare"), "FARE");
    EXPECT_EQ(shown("ok"), "OK");
    EXPECT_TRUE(host().panel_box.active());  // the handling stopped there
}

TEST_F(LangTest, RequestsCarryTheCommonFieldsAndTheByKeyOneShowsNoPanel) {
    open_list();
    const auto list = server_.forms().at(0);
    for (const char* field : {"function", "lang", "lang_name", "lang_sys", "id_device", "os", "store"})
        EXPECT_EQ(list.count(field), 1u) << field;
    lang().dowwnload_lang_by_key("vi");
    host().hide_box();
    EXPECT_FALSE(host().panel_loading.active());  // quiet: no loading panel
    settle();
    EXPECT_EQ(shown("caption_fare"), "CƯỚC PHÍ");
}

TEST_F(LangTest, ARowChosenBeforeItsIconArrivedKeepsNoIcon) {
    open_list();
    choose(1);  // Vietnamese, with its flag
    ASSERT_TRUE(host().check_file_exist("lang_icon"));
    const Color scene_tint = Color::from_bytes({255, 196, 0, 255});
    // The list again, but Arabic's icon hangs: its row still shows the template's placeholder.
    std::atomic<bool> let_go{false};
    struct LetGo {
        std::atomic<bool>& flag;
        ~LetGo() { flag = true; }  // also when an assertion ends the test early
    } let_go_at_end{let_go};
    server_.on("/flags/ar.png", [&](const httplib::Request&, httplib::Response& res) {
        while (!let_go) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        res.status = 404;
    });
    const int before = server_.arrived;
    Button(scene().find("btn_show_sel_lang")).click();
    step_until([&] { return server_.arrived >= before + 4 && rows().size() == 3 && host().panel_box.active(); });
    frames(1.0f / 60, 5);
    Bramik_item_app* arabic = row_of<Bramik_item_app>(rows().at(2));
    ASSERT_EQ(arabic->img_icon.picture(), asset_picture("icon_lang"));
    Button(rows().at(2)).click();
    step_until([&] { return prefs().get_string("lang") == "ar"; });
    frames(1.0f / 60, 2);
    EXPECT_FALSE(host().check_file_exist("lang_icon"));  // neither the placeholder nor Vietnam's flag
    EXPECT_EQ(lang_button_icon().picture(), asset_picture("icon_lang"));
    EXPECT_EQ(lang_button_icon().color(), scene_tint);  // as the scene first showed it
    let_go = true;
    settle();
}

namespace {
long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}
// A picture a server may send for a flag: 122 KB on the wire, 125 MB of pixels once decoded.
std::string huge_png() {
    QImage img(5600, 5600, QImage::Format_ARGB32);
    img.fill(QColor(200, 30, 30, 255));
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return data.toStdString();
}
}  // namespace

TEST_F(LangTest, RowsSharingAnIconAddressDownloadAndDecodeItOnceAtTheSizeShown) {
    // 1000 x 800 is within what an icon may declare; it is kept at the icon's box, aspect and all.
    const Image big = gradient(1000, 800);
    server_.serve("/flags/shared.png", as_text(big.encode_png()), "image/png");
    list_ = Json::array();
    for (const char* key : {"en", "vi", "ar"})
        list_.push_back({{"name", key}, {"key", key}, {"icon", server_.url("/flags/shared.png")}});
    list_.push_back({{"name", "x"}, {"key", "x"}, {"icon", server_.url("/flags/vi.png")}});
    open_list();
    ASSERT_EQ(rows().size(), 4u);
    int fetched = 0;
    for (const std::string& r : server_.requests()) fetched += r == "/flags/shared.png";
    EXPECT_EQ(fetched, 1);
    const PictureRef shared = row(0)->img_icon.picture();
    ASSERT_TRUE(shared);
    ASSERT_NE(shared, asset_picture("icon_lang"));
    EXPECT_EQ(shared->image().width(), Bramik::kIconBox);
    EXPECT_EQ(shared->image().height(), Bramik::kIconBox * 800 / 1000);
    EXPECT_EQ(row(1)->img_icon.picture(), shared);  // one decode: the same picture on every row
    EXPECT_EQ(row(2)->img_icon.picture(), shared);
    // A small icon keeps its own pixels.
    ASSERT_TRUE(row(3)->img_icon.picture());
    EXPECT_EQ(row(3)->img_icon.picture()->image().width(), kFlagVi.width());
    EXPECT_EQ(row(3)->img_icon.picture()->image().height(), kFlagVi.height());
}

// A hostile answer: 20,000 language rows (2 MB) over sixteen huge icons, eight refused from their
// declared size and eight just within the limit, decoded once each and kept at the icon's box. The
// list stops at its row cap, and the peak stays within 100 MB of the app at rest.
TEST_F(LangTest, TwentyThousandRowsAndSixteenHugeIconsPeakWithinAHundredMegabytes) {
    {
        const std::string refused = huge_png();
        ASSERT_LT(refused.size(), 200'000u);
        const std::string within = as_text(gradient(2000, 1990).encode_png());  // 3.98 megapixels
        for (int i = 0; i < 16; ++i) server_.serve("/huge/" + std::to_string(i) + ".png", i % 2 ? within : refused, "image/png");
    }
    constexpr int kRows = 20000;
    list_ = Json::array();
    for (int i = 0; i < kRows; ++i)
        list_.push_back({{"name", "Language " + std::to_string(i)}, {"key", "k" + std::to_string(i)},
                         {"icon", server_.url("/huge/" + std::to_string(i % 16) + ".png")}});
    settle();
    const long at_rest = status_kb("VmRSS");
    ASSERT_GT(at_rest, 0);
    // The high-water mark from here on: what the list costs, not the test's own setting up.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    LogCapture log;
    open_list();
    const long peak = status_kb("VmHWM");
    RowWindow& w = host().box_rows();
    ASSERT_EQ(w.count(), static_cast<int>(Bramik_lang::kMaxRows));
    EXPECT_LT(rows().size(), 20u);  // rows for the part in view
    int fetched = 0;
    for (const std::string& r : server_.requests()) fetched += r.rfind("/huge/", 0) == 0;
    EXPECT_EQ(fetched, 16);  // one download per address, not per row
    EXPECT_TRUE(log.has("5600 x 5600")) << "the huge icons are refused from their size";
    EXPECT_EQ(row(0)->img_icon.picture(), asset_picture("icon_lang"));  // refused: the placeholder stays
    const PictureRef kept = row(1)->img_icon.picture();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->image().width(), Bramik::kIconBox);
    // The last row within the cap, scrolled to as a finger would, with its address's picture.
    w.scroll_to(w.max_scroll());
    const auto shown = w.rows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().second, static_cast<int>(Bramik_lang::kMaxRows) - 1);
    const Bramik_item_app* last = row_of<Bramik_item_app>(shown.back().first);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->txt_name.text(), "Language 999");
    // 999 % 16 is 7: an icon within the limit, kept at the icon's box.
    ASSERT_TRUE(last->img_icon.picture());
    EXPECT_NE(last->img_icon.picture(), asset_picture("icon_lang"));
    EXPECT_EQ(last->img_icon.picture()->image().width(), Bramik::kIconBox);
    std::printf("at rest %ld kB; %d rows with 16 huge icons peak %ld kB\n", at_rest, kRows, peak);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "memory figures mean nothing under the address sanitizer";
#endif
    EXPECT_LT(peak - at_rest, 100 * 1024);
}
