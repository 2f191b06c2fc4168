// The cross-promotion panel against a scripted loopback server, opened as a person opens it (the featured
// entry of the app list): the ten-second timer counted in frames, the back key held while it runs and
// only while the panel shows, the download link before the icon, and answers that are no promotion.
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "framework/core/bramik_ads.h"
#include "support/loopback_server.h"
#include "support/row_walk.h"
#include "support/scene_fixture.h"

namespace {
constexpr float kFrame = 1.0f / 60;

class AdsTest : public SceneTest {
protected:
    // The app goes first: the server then stops at once, with no connection of the app left to wait for.
    void TearDown() override { rt_.reset(); }
    LoopbackServer server;
    Bramik_ads& ads() { return *rt().object("Bramik")->get<Bramik_ads>(); }
    void back_key() {
        rt().loop().keys().press(Key::Escape);
        frames(kFrame);
    }
    const std::vector<std::string>& links() { return rt().scripted_device()->links; }
    static std::string promotion(const std::string& name, const std::string& icon) {
        return R"({"id":"x","name":")" + name + R"(","tip":"A tip","url":"market://details?id=)" + name + R"(","icon":")" +
               icon + R"("})";
    }
    // The app list's featured row, tapped, and frames until the promotion shows (the frame its answer
    // arrives in is the last one that does not count).
    void open_featured() {
        const Button apps = binder().get<Button>("btn_app_other", 1);  // upright: under the trip's controls
        ASSERT_TRUE(apps.shown());
        apps.click();
        settle();
        const std::vector<Element> rows = shown_rows(host().box_rows());
        ASSERT_FALSE(rows.empty());
        Button(rows[0]).click();  // the featured app
        step_until([&] { return ads().panel_ads.active(); });
    }
};
}  // namespace

TEST_F(AdsTest, TheCloseButtonShowsAfterTenSecondsOfFramesAndTheBackKeyWaitsForIt) {
    server.answer_action("list_app_bramik", "[]");
    server.answer_action("load_ads", promotion("Fuel", server.url("/none.png")));
    start([&](Options& o) { o.server = server.base_url(); });
    open_featured();
    Bramik_ads& a = ads();
    EXPECT_FALSE(host().panel_box.active());  // the list gave way to the promotion
    EXPECT_EQ(a.txt_ads_product_title.text(), "Fuel");
    EXPECT_EQ(a.txt_ads_product_tip.text(), "A tip");
    EXPECT_FALSE(a.button_close_ads.shown());
    EXPECT_TRUE(a.anim_img_ads.running());
    frames(kFrame, 298);
    back_key();  // frame 299: ignored
    frames(kFrame, 300);
    // 599 frames of 1/60 s: the float sum is still short of 1.
    EXPECT_FALSE(a.button_close_ads.shown());
    EXPECT_TRUE(a.panel_ads.active());
    EXPECT_FALSE(host().panel_exit.active());
    EXPECT_GT(a.slider_timer_ads.value(), 0.99f);
    frames(kFrame, 2);
    EXPECT_TRUE(a.button_close_ads.shown());
    EXPECT_FALSE(a.anim_img_ads.running());
    EXPECT_FALSE(host().is_show_ads);
    // Now the back key closes the panel, as it closes any.
    back_key();
    EXPECT_FALSE(a.panel_ads.active());
    EXPECT_FALSE(host().Canvas_bramik.active());
}

TEST_F(AdsTest, TheCloseButtonStopsTheTimerAndAnotherCloseGivesTheBackKeyBack) {
    server.answer_action("list_app_bramik", "[]");
    server.answer_action("load_ads", promotion("Fuel", ""));
    start([&](Options& o) { o.server = server.base_url(); });
    open_featured();
    Bramik_ads& a = ads();
    int after_close = 0;
    host().act_after_close_all_box = owned([&] { ++after_close; });
    a.hide_ads();  // as its button would once shown
    EXPECT_FALSE(a.panel_ads.active());
    EXPECT_FALSE(host().Canvas_bramik.active());
    EXPECT_EQ(after_close, 0);  // hide_ads does not run the after-close action
    back_key();
    EXPECT_TRUE(host().panel_exit.active());
    host().close();

    // Another close (a message over the panel, closed) hides the panel mid-timer: the back key works at once.
    a.show_ads();
    step_until([&] { return a.panel_ads.active(); });
    frames(kFrame, 60);
    ASSERT_TRUE(host().is_show_ads);
    host().show_msg("Over the promotion");
    host().hide_msg();
    EXPECT_FALSE(a.panel_ads.active());
    back_key();
    EXPECT_TRUE(host().panel_exit.active());
    EXPECT_FALSE(a.anim_img_ads.running());
}

TEST_F(AdsTest, TheDownloadButtonOpensTheShownAppsLinkBeforeItsIconArrivesAndALateIconOfAnEarlierAnswerIsNotShown) {
    std::ifstream png(std::string(TAXI_SOURCE_DIR) + "/assets/icon_close.png", std::ios::binary);
    const std::string icon_bytes(std::istreambuf_iterator<char>(png), {});
    std::atomic<bool> release{false};
    // Let go however the test ends, or the server could not stop.
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = true; }
    } release_at_end{release};
    server.on("/slow.png", [&](const httplib::Request&, httplib::Response& res) {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.set_content(icon_bytes, "image/png");
    });
    std::atomic<int> asked{0};
    server.on_action("load_ads", [&](const httplib::Request&, httplib::Response& res) {
        // The first app's icon is slow; the second app has none.
        res.set_content(asked++ == 0 ? promotion("First", server.url("/slow.png")) : promotion("Second", ""), "application/json");
    });
    start([&](Options& o) { o.server = server.base_url(); });
    Bramik_ads& a = ads();
    a.show_ads();
    step_until([&] { return a.panel_ads.active(); });
    // The panel's own picture, while the first icon is on its way.
    const PictureRef placeholder = a.pic_img_ads.picture();
    ASSERT_NE(placeholder, nullptr);
    Button(a.panel_ads.find("btn_ads_download_app")).click();
    EXPECT_EQ(links(), std::vector<std::string>{"market://details?id=First"});
    // A second promotion while the first icon is still on its way.
    a.show_ads();
    step_until([&] { return a.txt_ads_product_title.text() == "Second"; });
    release = true;
    settle();
    EXPECT_EQ(a.pic_img_ads.picture(), placeholder);
    Button(a.panel_ads.find("btn_ads_download_app")).click();
    EXPECT_EQ(links().back(), "market://details?id=Second");
}

TEST_F(AdsTest, AnAnswerThatIsNoPromotionShowsNothingAndKeepsNoEarlierLink) {
    std::string answer = promotion("Good", "");
    server.on_action("load_ads", [&](const httplib::Request&, httplib::Response& res) { res.set_content(answer, "application/json"); });
    start([&](Options& o) { o.server = server.base_url(); });
    Bramik_ads& a = ads();
    a.show_ads();
    settle();
    ASSERT_TRUE(a.panel_ads.active());
    ASSERT_EQ(a.url_ads_download, "market://details?id=Good");
    a.hide_ads();
    for (const char* broken : {R"([{"name":"A","tip":"B","url":"https://x.example"}])", "not JSON", R"({"name":"A","tip":"B"})",
                               R"({"name":"A","url":"https://x.example"})", R"({"name":{},"tip":"B","url":"https://x.example"})",
                               R"j({"name":"A","tip":"B","url":"javascript:alert(1)"})j"}) {
        SCOPED_TRACE(broken);
        answer = broken;
        a.show_ads();
        settle();
        EXPECT_FALSE(a.panel_ads.active());
        EXPECT_FALSE(host().Canvas_bramik.active());
        EXPECT_FALSE(host().is_show_ads);
        EXPECT_EQ(a.txt_ads_product_title.text(), "Good");
        EXPECT_TRUE(a.url_ads_download.empty());
        back_key();  // the back key is free: the exit prompt opens
        EXPECT_TRUE(host().panel_exit.active());
        host().close();
    }
}
