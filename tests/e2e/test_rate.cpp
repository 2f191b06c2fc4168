// Rating driven as a person does, against the development server: the settings' star opening the
// store page of each kind and the panel, the feedback button only for a logged-in user of a known app,
// three stars and a review sent and shown again after a restart, and a refused submission.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "server/server_client.h"
#include "support/app_run.h"
#include "support/devserver.h"

namespace {
namespace fs = std::filesystem;

// The headless driver's device, whose sessions the server keeps.
constexpr const char* kDevice = "scripted-device-1";

std::string text_of(const nlohmann::json& d, const std::string& name) {
    for (const auto& t : d["texts"])
        if (t[0] == name) return t[1];
    return "(not shown)";
}

bool logged_starting(const nlohmann::json& d, const std::string& start) {
    for (const auto& l : d["log"])
        if (l.get<std::string>().rfind(start, 0) == 0) return true;
    return false;
}

class RateE2E : public ::testing::Test {
protected:
    taxi_test::DevServer server;
    ServerClient client{server};
    QTemporaryDir dir;
    std::string data() const { return dir.path().toStdString(); }

    AppRun run(const std::string& script, const std::string& extra = "") {
        return run_app(data(), script, "--server " + server.base_url() + " " + extra);
    }
    // A configuration that differs from the shipped one in the framework's values given.
    std::string config(const nlohmann::json& framework) {
        std::ifstream in(fs::path(TAXI_SOURCE_DIR) / "config" / "taximeter.json");
        nlohmann::json c = nlohmann::json::parse(in);
        for (const auto& [k, v] : framework.items()) c["framework"][k] = v;
        const std::string file = data() + "/config.json";
        std::ofstream(file) << c.dump();
        return "--config " + file;
    }
    // An account registered on the server, then logged in through the app's login panel as a person
    // does; its id as the app stored it.
    std::string log_in(const std::string& user) {
        const std::string pw = "rate-pass-1";
        const Reply reg = client.post(with(common("register", "signup-phone"), {{"username", user}, {"password", pw}, {"password_re", pw}}));
        EXPECT_EQ(reg.json.value("error", ""), "0") << reg.body;
        const AppRun r = run("tap btn_show_setting\ntap btn_show_login\ntype inp_login_username " + user +
                             "\ntype inp_login_password " + pw + "\ntap user_login\nsettle\ndump\n");
        EXPECT_TRUE(r.errors.empty()) << r.errors.front();
        if (r.dumps.empty() || !r.dumps.back()["prefs"].contains("id_user_login")) {
            ADD_FAILURE() << "not logged in";
            return {};
        }
        return r.dumps.back()["prefs"]["id_user_login"].get<std::string>();
    }
    static constexpr const char* kOpen = "tap btn_show_setting\ntap btn_show_rate_app\nsettle\n";
};
}  // namespace

TEST_F(RateE2E, TheRateButtonOpensTheConfiguredStorePageAndThePanel) {
    struct Case {
        const char* type;
        bool auto_open;
        std::string link;
    };
    const std::vector<Case> cases = {
        {"Market_Android", true, "market://details?id=com.bramik.taximeter"},
        {"Amazon_app_store", true, "amzn://apps/android?p=com.bramik.taximeter"},
        {"Ms_Windows_Store", true, "ms-windows-store://review/?ProductId=9NTAXIMETER"},
        {"Link_Share_BramikApp", true, "https://example.com/app/taximeter"},
        {"Link_Share_BramikApp", false, "https://example.com/app/taximeter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.auto_open ? "" : ", not at once"));
        const std::string cfg = config({{"type_rate", c.type},
                                        {"auto_open_rate_store", c.auto_open},
                                        {"WindowUWP_ProductId", "9NTAXIMETER"},
                                        {"link_share_app", "https://example.com/app/taximeter"}});
        const AppRun r = run(std::string(kOpen) + "dump\ntap app_rate\ndump\ntap button_rate_feeedback\n", cfg);
        ASSERT_EQ(r.dumps.size(), 2u);
        const nlohmann::json& d = r.dumps[0];
        EXPECT_TRUE(d["panels"]["Canvas_bramik"]);
        EXPECT_TRUE(d["panels"]["panel_rate"]);
        EXPECT_TRUE(d["panels"]["panel_rate_rating"]);
        EXPECT_FALSE(d["panels"]["panel_rate_feedback"]);
        EXPECT_EQ(d["links"], c.auto_open ? nlohmann::json::array({c.link}) : nlohmann::json::array());
        EXPECT_EQ(d["stars"], nlohmann::json::array({"unlit", "unlit", "unlit", "unlit", "unlit"}));
        EXPECT_EQ(r.dumps[1]["links"], nlohmann::json::array({c.link}));  // the page's own button
        // Nobody is logged in: no feedback.
        EXPECT_EQ(r.errors, std::vector<std::string>{"error: tap: button button_rate_feeedback is hidden"});
    }
    // The shipped configuration rates through the app's own link on this desktop build.
    const AppRun shipped = run(std::string(kOpen) + "dump\n");
    ASSERT_EQ(shipped.dumps.size(), 1u);
    EXPECT_EQ(shipped.dumps[0]["links"], nlohmann::json::array({"https://bramikstore.invalid/app/taximeter"}));
}

TEST_F(RateE2E, TheFeedbackButtonShowsOnlyForALoggedInUserOfAnAppTheServerKnows) {
    ASSERT_FALSE(log_in("rater_shown").empty());
    const AppRun known = run(std::string(kOpen) + "tap button_rate_feeedback\nsettle\ndump\n");
    EXPECT_TRUE(known.errors.empty()) << known.errors.front();
    ASSERT_EQ(known.dumps.size(), 1u);
    EXPECT_TRUE(known.dumps[0]["panels"]["panel_rate_feedback"]);
    EXPECT_FALSE(known.dumps[0]["panels"]["panel_rate_rating"]);

    const AppRun unknown = run(std::string(kOpen) + "tap button_rate_feeedback\n", config({{"Bramikstore_AppId", ""}}));
    EXPECT_EQ(unknown.errors, std::vector<std::string>{"error: tap: button button_rate_feeedback is hidden"});
}

TEST_F(RateE2E, ThreeStarsAndAReviewAreSentAndTheFeedbackPageShowsThemAfterARestart) {
    const std::string id = log_in("rater_three");
    ASSERT_FALSE(id.empty());
    const auto server_has = [&] {
        return client.post(with(common("get_rate", kDevice), {{"user_id", id}, {"app_id", "taximeter"}})).json;
    };
    const std::string feedback = std::string(kOpen) + "tap button_rate_feeedback\nsettle\n";
    // White space and no star: nothing goes out, nothing is said.
    const AppRun blank = run(feedback + "enter inp_review_feedback    \ntap btn_submit_rate_feedback\nsettle\ndump\n");
    ASSERT_EQ(blank.dumps.size(), 1u);
    EXPECT_EQ(text_of(blank.dumps[0], "inp_review_feedback"), "   ");
    EXPECT_FALSE(blank.dumps[0]["panels"]["panel_msg"]);
    EXPECT_EQ(server_has(), nlohmann::json::object());

    const std::string review = "Clean cab, fair fare";
    const AppRun sent = run(feedback + "tap btn_sel_rate 2\nenter inp_review_feedback " + review +
                            "\ntap btn_submit_rate_feedback\nsettle\ndump\ntap hide_msg\ndump\n");
    EXPECT_TRUE(sent.errors.empty()) << sent.errors.front();
    ASSERT_EQ(sent.dumps.size(), 2u);
    const nlohmann::json& thanked = sent.dumps[0];
    EXPECT_TRUE(thanked["panels"]["panel_msg"]);
    EXPECT_EQ(text_of(thanked, "msg_title"), "Send Feedback");
    EXPECT_EQ(text_of(thanked, "msg_txt"), "Send your comments to the successful developer. Thanks for your feedback!");
    EXPECT_EQ(thanked["stars"], nlohmann::json::array({"lit", "lit", "lit", "unlit", "unlit"}));
    EXPECT_TRUE(logged_starting(thanked, "Get rate:{}"));  // the earlier feedback: none yet
    // The form is there again under the message, as it was.
    EXPECT_TRUE(sent.dumps[1]["panels"]["panel_rate_feedback"]);
    EXPECT_EQ(text_of(sent.dumps[1], "inp_review_feedback"), review);
    const nlohmann::json kept = server_has();
    EXPECT_EQ(kept.value("comment", ""), review);
    EXPECT_EQ(kept.value("star", ""), "3");

    // After a restart the feedback page brings them back.
    const AppRun again = run(feedback + "dump\n");
    ASSERT_EQ(again.dumps.size(), 1u);
    const nlohmann::json& d = again.dumps[0];
    EXPECT_EQ(d["stars"], nlohmann::json::array({"lit", "lit", "lit", "unlit", "unlit"}));
    EXPECT_EQ(text_of(d, "inp_review_feedback"), review);
    EXPECT_TRUE(logged_starting(d, "Get rate:{\"comment\":\"" + review + "\",\"star\":\"3\"}"));
}

TEST_F(RateE2E, ARefusedSubmissionShowsTheServersMessageNotTheThanks) {
    // Logged in here, then rating on a server that does not know the account: it refuses.
    const std::string id = log_in("rater_gone");
    ASSERT_FALSE(id.empty());
    taxi_test::DevServer other;
    ServerClient other_client{other};
    const AppRun r = run_app(data(), std::string(kOpen) + "tap button_rate_feeedback\nsettle\ntap btn_sel_rate 4\n"
                                                          "tap btn_submit_rate_feedback\nsettle\ndump\n",
                             "--server " + other.base_url());
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_EQ(r.dumps.size(), 1u);
    const nlohmann::json& d = r.dumps[0];
    EXPECT_TRUE(d["panels"]["panel_msg"]);
    EXPECT_EQ(text_of(d, "msg_title"), "Send Feedback");
    const Reply english = other_client.post(with(common("submit_rate", kDevice),
                                                 {{"app_id", "taximeter"}, {"inp_review", ""}, {"star_feedback", "4"}, {"user_id", id}}));
    ASSERT_EQ(english.status, 404);
    EXPECT_EQ(text_of(d, "msg_txt"), english.json.value("msg_en", "?"));
    EXPECT_NE(text_of(d, "msg_txt"), "Send your comments to the successful developer. Thanks for your feedback!");
}
