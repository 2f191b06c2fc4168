// The maker's app list, the exit prompt's strip and the promotion panel driven as a person does,
// against the development server: the meter's apps button, taps on rows and entries, the back key.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/app_run.h"
#include "support/devserver.h"
#include "support/loopback_server.h"

namespace {
// The data folder is new for each call and is deleted when this returns, so no trips or prefs pass
// from one test to the next. Whatever a test needs has to come from the returned AppRun, not from
// files.
AppRun run_script(const std::string& server, const std::string& script) {
    QTemporaryDir data;
    return run_app(data.path().toStdString(), script, "--develop --server " + server);
}

// Each entry of "texts" is a [name, text] pair. Dump order and duplicates are kept, so comparing
// the result with a whole vector checks the order and number of rows too; an absent name gives an
// empty vector.
std::vector<std::string> texts_named(const nlohmann::json& d, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& t : d["texts"])
        if (t[0] == name) out.push_back(t[1]);
    return out;
}

int count_of(const nlohmann::json& list, const std::string& name) {
    int n = 0;
    for (const auto& e : list) n += e == name;
    return n;
}
}  // namespace

TEST(AppList, TheAppsButtonListsTheMakersAppsARowOpensItsStoreLinkAndItsShareButtonTheSharePanel) {
    taxi_test::DevServer server;
    // Indexes count from 0 among the items sharing that name. "click 3" is Pixel Racer, because
    // the featured row is click 0. The featured row has no app buttons, so "btn_link 2" is also
    // Pixel Racer and "btn_share 1" is Parking Timer.
    const AppRun r = run_script(server.base_url(),
                                "tap btn_app_other\nsettle\ndump\ntap click 3\ntap btn_link 2\ndump\n"
                                "tap btn_share 1\nsettle\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    // Fatal on a mismatch, because the lines below index the dumps.
    ASSERT_EQ(r.dumps.size(), 3u);
    const auto& list = r.dumps[0];
    EXPECT_TRUE(list["panels"]["panel_box"]);
    EXPECT_EQ(texts_named(list, "txt_box_title"), std::vector<std::string>{"Applications from the developer"});
    // The featured app first (its row shows none of an app's buttons), then the apps.
    EXPECT_EQ(texts_named(list, "txt_name"), (std::vector<std::string>{"Featured app", "Fuel Log", "Parking Timer",
                                                                        "Pixel Racer", "Weather Now", "QR Scan"}));
    EXPECT_EQ(count_of(list["buttons"], "btn_download"), 5);
    bool logged = false;
    // rfind with position 0 is a prefix test: only the start of the log line has to match,
    // whatever the list after the bracket holds.
    for (const auto& l : list["log"]) logged = logged || std::string(l).rfind("act_get_list_app_bramik:[", 0) == 0;
    EXPECT_TRUE(logged);
    // The links add up in tap order: the row's market link comes first, then the web link from its
    // btn_link.
    EXPECT_EQ(r.dumps[1]["links"], nlohmann::json::array({"market://details?id=com.bramik.pixelracer",
                                                         "https://bramikstore.invalid/app/pixel_racer"}));
    const auto& shared = r.dumps[2];
    EXPECT_FALSE(shared["panels"]["panel_box"]);
    EXPECT_TRUE(shared["panels"]["panel_share"]);
    EXPECT_EQ(texts_named(shared, "inp_link_share"), std::vector<std::string>{"https://bramikstore.invalid/app/parking_timer"});
    EXPECT_EQ(texts_named(shared, "txt_share_tip"),
              std::vector<std::string>{"Choose the platform below to share this great app with your friends or others"});
    EXPECT_EQ(count_of(shared["buttons"], "btn_item_share"), 8);
}

TEST(AppList, TheExitPromptsStripShowsTheAppsAndAnEntryOpensItsLink) {
    taxi_test::DevServer server;
    // The strip has no featured entry, so its five apps are click 0 to 4 and "click 4" is QR Scan;
    // in the list box the same app would be click 5.
    const AppRun r = run_script(server.base_url(), "key Escape\nframe 0.016\nsettle\ndump\ntap click 4\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 2u);
    const auto& exit = r.dumps[0];
    EXPECT_TRUE(exit["panels"]["panel_exit"]);
    EXPECT_TRUE(exit["panels"]["panel_exit_app_other"]);
    EXPECT_EQ(count_of(exit["buttons"], "click"), 5);
    EXPECT_TRUE(texts_named(exit, "txt_name").empty());  // icons only
    EXPECT_EQ(r.dumps[1]["links"], nlohmann::json::array({"market://details?id=com.bramik.qrscan"}));
}

TEST(AppList, AFailingServerShowsTheErrorBoxAndLeavesTheStripHidden) {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(closed_port());
    // The error box is dismissed before the back key, so the second dump can show the exit prompt
    // without it. The second settle comes before that dump, so the strip is checked once its own
    // request has had time to fail.
    const AppRun r = run_script(nowhere, "tap btn_app_other\nsettle\ndump\ntap hide_msg\nkey Escape\nframe 0.016\nsettle\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_TRUE(r.dumps[0]["panels"]["panel_msg"]);
    EXPECT_FALSE(r.dumps[0]["panels"]["panel_box"]);
    EXPECT_EQ(texts_named(r.dumps[0], "msg_title"), std::vector<std::string>{"Error"});
    EXPECT_TRUE(r.dumps[1]["panels"]["panel_exit"]);
    EXPECT_FALSE(r.dumps[1]["panels"]["panel_exit_app_other"]);
    EXPECT_FALSE(r.dumps[1]["panels"]["panel_msg"]);
}

// The timer's frames and the back key held meanwhile are counted exactly in the scene test (test_ads):
// here `settle` runs as many frames as the requests take in real time, which may be past the ten seconds.
TEST(Promotion, TheFeaturedEntryOpensThePanelItsDownloadButtonTheAppsPageAndItsCloseButtonComesWithTheTimer) {
    taxi_test::DevServer server;
    // 601 frames of 0.0166667 s make about 10.017 s. 600 frames would come to 10.00002 s, too
    // close to the ten-second limit to survive rounding; the extra frame puts the run clearly past
    // it.
    const AppRun r = run_script(server.base_url(),
                                "tap btn_app_other\nsettle\ntap click 0\nsettle\ntap btn_ads_download_app\ndump\n"
                                "frame 0.0166667 601\ndump\ntap hide_ads\ndump\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 3u);
    const auto& shown = r.dumps[0];
    EXPECT_TRUE(shown["panels"]["panel_ads"]);
    EXPECT_FALSE(shown["panels"]["panel_box"]);
    EXPECT_EQ(texts_named(shown, "txt_ads_product_title"), std::vector<std::string>{"Fuel Log"});
    // Comparing the whole array also shows that tapping the featured row opened the panel without
    // opening a link of its own.
    EXPECT_EQ(shown["links"], nlohmann::json::array({"market://details?id=com.bramik.fuellog"}));
    EXPECT_EQ(count_of(r.dumps[1]["buttons"], "hide_ads"), 1);
    EXPECT_FALSE(r.dumps[2]["panels"]["panel_ads"]);
    // Closing the promotion leaves the whole canvas hidden; it does not return to the app list.
    EXPECT_FALSE(r.dumps[2]["panels"]["Canvas_bramik"]);
}
