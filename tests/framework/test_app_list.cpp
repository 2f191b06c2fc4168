// The maker's app list against a scripted loopback server, reached as a person reaches it (the meter's
// apps button, the back key): the list box's rows and their buttons, the exit prompt's strip, the
// failures, and the back key giving the list's request up.
#include <QAccessible>
#include <fstream>
#include <iterator>

#include "framework/services/bramik_app_list.h"
#include "framework/services/bramik_share.h"
#include "support/loopback_server.h"
#include "support/row_walk.h"
#include "support/scene_fixture.h"

namespace {
class AppListTest : public SceneTest {
protected:
    // The app goes first: the server then stops at once, with no connection of the app left to wait for.
    void TearDown() override { rt_.reset(); }
    LoopbackServer server;
    Bramik_share& share() { return *rt().object("Bramik")->get<Bramik_share>(); }
    // The apps button a person sees upright: the one under the trip's controls.
    void tap_apps() {
        const Button apps = binder().get<Button>("btn_app_other", 1);
        ASSERT_TRUE(apps.shown());
        apps.click();
    }
    void back_key() {
        rt().loop().keys().press(Key::Escape);
        frames(1.0f / 60);
    }
    const std::vector<std::string>& links() { return rt().scripted_device()->links; }
    // Serves the shipped close icon as every app's icon.
    void serve_icon() {
        std::ifstream png(std::string(TAXI_SOURCE_DIR) + "/assets/icon_close.png", std::ios::binary);
        server.serve("/icon.png", std::string(std::istreambuf_iterator<char>(png), {}), "image/png");
    }
    // Two apps (the second with no page on the maker's site) and a record that is no app.
    static std::string two_apps(const std::string& base) {
        return R"([{"name":"Fuel Log","url":"market://details?id=fuel","icon":")" + base +
               R"(/icon.png","link_bramik_app":"https://maker.example/app/fuel"},)"
               R"("not an app",)"
               R"({"name":"QR Scan","url":"https://store.example/qr","icon":")" + base + R"(/icon.png"}])";
    }
    // The list box's rows in view: the featured app first, then one per app.
    std::vector<Element> rows() { return shown_rows(host().box_rows()); }
    std::vector<Element> app_rows() {
        std::vector<Element> out = rows();
        EXPECT_FALSE(out.empty());
        if (!out.empty()) out.erase(out.begin());
        return out;
    }
};
}  // namespace

TEST_F(AppListTest, TheAppsButtonListsEachAppWithItsIconAndItsButtonsOpenItsLinks) {
    serve_icon();
    server.answer_action("list_app_bramik", two_apps(server.base_url()));
    start([&](Options& o) { o.server = server.base_url(); });
    Bramik& b = host();
    server.close_gate();
    tap_apps();
    EXPECT_TRUE(b.panel_loading.active());  // while the request runs
    server.open_gate();
    settle();
    EXPECT_FALSE(b.panel_loading.active());
    ASSERT_TRUE(b.panel_box.active());
    EXPECT_EQ(b.txt_box_title.text(), "Applications from the developer");
    const std::vector<Element> all = rows();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(Text(all[0].find("txt_name")).text(), "Featured app");
    EXPECT_FALSE(all[0].find("btn_download").shown());
    const std::vector<Element> r = app_rows();
    ASSERT_EQ(r.size(), 2u);
    const PictureRef template_icon = asset_picture("icon_lang");
    for (const Element& row : r) {
        const PictureRef icon = ImageElement(row.find("img_icon")).picture();
        ASSERT_TRUE(icon);
        EXPECT_NE(icon, template_icon);
        EXPECT_EQ(icon->image().width(), asset_picture("icon_close")->image().width());
    }
    EXPECT_EQ(Text(r[0].find("txt_name")).text(), "Fuel Log");
    EXPECT_EQ(Text(r[1].find("txt_name")).text(), "QR Scan");
    // Without a page on the maker's site the row has nothing to open or share.
    EXPECT_TRUE(r[0].find("btn_link").shown());
    EXPECT_FALSE(r[1].find("btn_link").shown());
    EXPECT_FALSE(r[1].find("btn_share").shown());
    EXPECT_TRUE(r[1].find("btn_download").shown());

    Button(r[0]).click();
    Button(r[0].find("btn_download")).click();
    Button(r[0].find("btn_link")).click();
    Button(r[1]).click();
    EXPECT_EQ(links(), (std::vector<std::string>{"market://details?id=fuel", "market://details?id=fuel",
                                                 "https://maker.example/app/fuel", "https://store.example/qr"}));

    // Sharing closes the list box and opens the share panel with the page link and the default tip.
    Bramik_share& s = share();
    s.txt_share_tip.set_text("an earlier tip");
    Button(r[0].find("btn_share")).click();
    EXPECT_FALSE(b.panel_box.active());
    EXPECT_TRUE(s.panel_share.active());
    EXPECT_EQ(s.inp_link_share.text(), "https://maker.example/app/fuel");
    EXPECT_EQ(s.txt_share_tip.text(), "Choose the platform below to share this great app with your friends or others");
}

TEST_F(AppListTest, AnEmptyListOpensTheBoxWithNoAppRowsAndTheStripEmpty) {
    server.answer_action("list_app_bramik", "[]");
    start([&](Options& o) { o.server = server.base_url(); });
    tap_apps();
    settle();
    EXPECT_TRUE(host().panel_box.active());
    EXPECT_EQ(host().box_rows().count(), 1);  // the featured app alone
    host().hide_box();
    back_key();
    settle();
    EXPECT_TRUE(host().panel_exit.active());
    EXPECT_TRUE(host().panel_exit_app_other.active());
    EXPECT_TRUE(host().area_app_other_exit.children().empty());
}

TEST_F(AppListTest, TheExitPromptsStripShowsTheAppsIconsOnlyAndAnEntryOpensItsLink) {
    serve_icon();
    server.answer_action("list_app_bramik", two_apps(server.base_url()));
    start([&](Options& o) { o.server = server.base_url(); });
    Bramik& b = host();
    back_key();
    EXPECT_TRUE(b.panel_exit.active());
    EXPECT_FALSE(b.panel_loading.active());  // the strip is filled unseen
    settle();
    ASSERT_TRUE(b.panel_exit_app_other.active());
    const std::vector<Element> entries = b.area_app_other_exit.children();
    ASSERT_EQ(entries.size(), 2u);
    for (const Element& e : entries) {
        EXPECT_FALSE(e.find("txt_name"));
        EXPECT_NE(ImageElement(e.find("img_icon")).picture(), asset_picture("icon_apps"));
    }
    // An entry shows only its icon: a screen reader says the app's name.
    std::vector<std::string> spoken;
    for (const Element& e : entries) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item_of(e));
        spoken.push_back(a ? a->text(QAccessible::Name).toStdString() : "(none)");
    }
    EXPECT_EQ(spoken, (std::vector<std::string>{"Fuel Log", "QR Scan"}));
    Button(entries[1]).click();
    EXPECT_EQ(links(), std::vector<std::string>{"https://store.example/qr"});
    // Opened again, the strip is built anew, not added to.
    b.close();
    back_key();
    settle();
    EXPECT_EQ(b.area_app_other_exit.children().size(), 2u);
}

// A failing request, or an answer that is no list: the list box's "Error" box with the reason; the
// strip stays hidden without a word.
TEST_F(AppListTest, AFailureShowsTheErrorBoxForTheListAndNothingForTheStrip) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* reason;  // part of the message's text
    };
    for (const Case& c : {Case{"server error", 500, "oops", ""}, Case{"not a list", 200, R"({"name":"x"})", "not a list of apps"},
                          Case{"not JSON", 200, "<html>", "not a list of apps"}}) {
        SCOPED_TRACE(c.what);
        LoopbackServer failing;
        failing.answer_with(c.body, c.status);
        start([&](Options& o) { o.server = failing.base_url(); });
        Bramik& b = host();
        tap_apps();
        settle();
        EXPECT_FALSE(b.panel_box.active());
        EXPECT_FALSE(b.panel_loading.active());
        ASSERT_TRUE(b.panel_msg.active());
        EXPECT_EQ(b.msg_title.text(), "Error");
        EXPECT_FALSE(b.msg_txt.text().empty());
        EXPECT_NE(b.msg_txt.text().find(c.reason), std::string::npos) << b.msg_txt.text();
        EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_error);
        b.hide_msg();
        back_key();
        settle();
        EXPECT_TRUE(b.panel_exit.active());
        EXPECT_FALSE(b.panel_exit_app_other.active());
        EXPECT_FALSE(b.panel_msg.active());
        rt_.reset();  // before its server goes
    }
}

TEST_F(AppListTest, TheBackKeyGivesUpTheListsRequestWithTheLoadingPanel) {
    server.answer_action("list_app_bramik", "[]");
    start([&](Options& o) { o.server = server.base_url(); });
    Bramik& b = host();
    server.close_gate();
    tap_apps();
    step_until([&] { return server.arrived.load() == 1; });
    back_key();
    EXPECT_FALSE(b.panel_loading.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
    server.open_gate();
    settle();
    // The answer that came after opens nothing, and no error box says the request failed.
    EXPECT_FALSE(b.panel_box.active());
    EXPECT_FALSE(b.panel_msg.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
}
