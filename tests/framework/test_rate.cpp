// The rating panel against a scripted loopback server: the star colours, the earlier feedback coming
// back, the answers to a submission (the thanks, a refusal in the answer or by its status, a failure),
// and what the person did meanwhile kept over a late answer.
#include "framework/services/bramik_login.h"
#include "framework/services/bramik_rate.h"
#include "support/loopback_server.h"
#include "support/scene_fixture.h"

namespace {
// Shared helpers for the rating tests: reaching the component, logging in, reading the stars'
// colours and reading one field of a posted form. Each test makes its own server and passes its
// address to start().
class RateTest : public SceneTest {
protected:
    // Looks the component up in the running scene, so it can be called only after start().
    Bramik_rate& rate() { return *rt().object("Bramik")->get<Bramik_rate>(); }
    // Logged in, as a login answer stores it.
    void log_in(const std::string& id = "7") {
        Bramik_login& login = *rt().object("Bramik")->get<Bramik_login>();
        // The id goes in through the login component, not the rating panel. The closing check
        // proves that the panel reads the same id, which the tests later expect in the posted
        // user_id.
        const json::Value record = {{"error", "0"}, {"user_id", id},      {"user_password", "pw-value"},
                                    {"user_lang", "en"}, {"avatar", ""}, {"list_info", json::Value::array()}};
        ASSERT_TRUE(login.set_data_user_login(record));
        ASSERT_EQ(rate().logged_in_user_id(), id);
    }
    // One flag per star, in list order. A colour that is neither constant fails the test here,
    // since it would otherwise count as unlit.
    std::vector<bool> lit() {
        std::vector<bool> out;
        for (const ImageElement& star : rate().img_star_feedback) {
            const Color c = star.color();
            EXPECT_TRUE(c == Bramik_rate::kStarLit || c == Bramik_rate::kStarUnlit);
            out.push_back(c == Bramik_rate::kStarLit);
        }
        return out;
    }
    std::string form_field(const httplib::Params& form, const std::string& name) {
        const auto it = form.find(name);
        // A missing field reads as "(absent)", so a check against "" passes only when the field
        // was really sent empty.
        return it == form.end() ? "(absent)" : it->second;
    }
};
}  // namespace

// The index counts from zero and lights every star up to and including it: 2 lights three, 4
// lights all five, -1 none.
TEST_F(RateTest, StarsLightUpToTheChosenOneInTheirTwoColoursAndOpeningAgainUnlightsThem) {
    LoopbackServer server;
    start([&](Options& o) { o.server = server.base_url(); });
    Bramik_rate& r = rate();
    // The colours are written out as numbers because lit() compares only with the constants
    // themselves and would not notice if one of them changed.
    EXPECT_EQ(Bramik_rate::kStarLit, (Color{1.0f, 150.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Bramik_rate::kStarUnlit, (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    r.show_rate();  // the panel is made on its first showing
    ASSERT_EQ(r.img_star_feedback.size(), 5u);
    EXPECT_EQ(lit(), std::vector<bool>(5, false));
    Binder in_panel = binder().in("panel_rate");
    in_panel.get<Button>("btn_sel_rate", 2).click();  // the third star
    EXPECT_EQ(r.index_star_feedback, 2);
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, true, false, false}));
    in_panel.get<Button>("btn_sel_rate", 4).click();
    EXPECT_EQ(lit(), std::vector<bool>(5, true));
    r.btn_sel_rate(-1);
    EXPECT_EQ(lit(), std::vector<bool>(5, false));
    // Lights one star first, so that the reopening below has something to clear.
    r.btn_sel_rate(0);
    r.show_rate();
    EXPECT_EQ(r.index_star_feedback, -1);
    EXPECT_EQ(lit(), std::vector<bool>(5, false));
}

TEST_F(RateTest, TheEarlierFeedbackFillsTheFormAndAnAnswerItCannotShowChangesNothing) {
    LoopbackServer server;
    std::string answer;
    // The handler holds the answer by reference and sends whatever text it has when a request
    // arrives. The text must therefore be set before the opening that asks for it.
    server.on_action("get_rate", [&](const httplib::Request&, httplib::Response& res) { res.set_content(answer, "application/json"); });
    start([&](Options& o) { o.server = server.base_url(); });
    log_in("42");
    Bramik_rate& r = rate();
    r.show_rate();
    // The server gives a count of stars, the panel keeps an index: "3" becomes index 2, with three
    // stars lit.
    answer = R"({"comment":"Fair fares","star":"3"})";
    r.btn_show_rate_feedback();
    // Checked before settle(): the form replaces the rating panel at once and does not wait for
    // the answer.
    EXPECT_TRUE(r.panel_rate_feedback.active());
    EXPECT_FALSE(r.panel_rate_rating.active());
    settle();
    EXPECT_EQ(r.inp_review_feedback.text(), "Fair fares");
    EXPECT_EQ(r.index_star_feedback, 2);
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, true, false, false}));
    const httplib::Params form = server.forms().back();
    EXPECT_EQ(form_field(form, "function"), "get_rate");
    EXPECT_EQ(form_field(form, "user_id"), "42");
    EXPECT_EQ(form_field(form, "app_id"), host().Bramikstore_AppId);

    // Counts the form cannot show, and answers without the members, leave the stars and the review.
    for (const char* bad : {R"({"star":"0"})", R"({"star":"6"})", R"({"star":"2x"})", R"({"star":null})", "[]",
                            "not json", R"({})"}) {
        SCOPED_TRACE(bad);
        // Read as counts, "0" would give index -1 and "6" index 5, one past the last of the five
        // stars.
        answer = bad;
        r.btn_show_rate_feedback();  // empties the review
        r.btn_sel_rate(1);
        settle();
        EXPECT_EQ(r.index_star_feedback, 1);
        EXPECT_EQ(r.inp_review_feedback.text(), "");
    }
}

TEST_F(RateTest, AnAnswerThatComesAfterThePersonChoseAndTypedKeepsWhatTheyDid) {
    LoopbackServer server;
    server.answer_action("get_rate", R"({"comment":"old review","star":"5"})");
    start([&](Options& o) { o.server = server.base_url(); });
    log_in();
    Bramik_rate& r = rate();
    r.show_rate();
    // The closed gate holds the answer back at the server. Waiting for the arrival then proves
    // that the request was sent before the person chooses and types.
    server.close_gate();
    r.btn_show_rate_feedback();
    step_until([&] { return server.arrived.load() == 1; });
    // Differs from the held answer on purpose: its "5" would give index 4, and its comment would
    // replace the typed review.
    r.btn_sel_rate(1);
    r.inp_review_feedback.set_text("new review");
    server.open_gate();
    settle();
    EXPECT_EQ(r.index_star_feedback, 1);
    EXPECT_EQ(r.inp_review_feedback.text(), "new review");

    // An answer to an opening the person has left fills nothing.
    server.close_gate();
    r.btn_show_rate_feedback();
    // The arrival count runs on from the first opening, so the second request makes it 2.
    step_until([&] { return server.arrived.load() == 2; });
    // The form is closed while the answer is still held. Applying that answer would put "old
    // review" in the field and move the index from 1 to 4.
    r.btn_close_rate_feedback();
    server.open_gate();
    settle();
    EXPECT_EQ(r.inp_review_feedback.text(), "");
    EXPECT_EQ(r.index_star_feedback, 1);
}

TEST_F(RateTest, ASubmissionIsThankedOnlyWhenTheServerTookIt) {
    LoopbackServer server;
    // One server answer and what the person should see after it. The text and the icon are
    // compared only where a message is expected.
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool shown;
        std::string text;
        bool error_icon;
    };
    // Expected for an empty 200 answer and also for the key rate_thanks. That second case carries
    // "x" as its English text, so showing this sentence proves that the key's own text came first.
    const std::string thanks = "Send your comments to the successful developer. Thanks for your feedback!";
    const std::vector<Case> cases = {
        {"taken, answer not read", 200, "", true, thanks, false},
        {"taken, the server's own thanks", 200, R"({"error":"0","msg":"rate_thanks","msg_en":"x"})", true, thanks, false},
        {"refused in the answer", 200, R"({"error":"1","msg":"err_not_logged_in","msg_en":"Log in first."})", true,
         "Log in first.", true},
        {"refused by its status", 403, R"({"error":"1","msg":"err_not_logged_in","msg_en":"Log in first."})", true,
         "Log in first.", true},
        // The key names a text no pack holds, or one a component owns: the English text is shown.
        {"a key that is a stored login", 400, R"({"error":"1","msg":"id_user_login","msg_en":"Refused."})", true,
         "Refused.", true},
        {"a failure without a message", 500, "Internal error", false, "", false},
    };
    int status = 200;
    std::string body;
    // One handler serves every case, because status and body are captured by reference and changed
    // before each round.
    server.on_action("submit_rate", [&](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "application/json");
    });
    server.answer_action("get_rate", "{}");
    start([&](Options& o) { o.server = server.base_url(); });
    log_in("9");
    Bramik_rate& r = rate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        status = c.status;
        body = c.body;
        r.show_rate();
        r.btn_show_rate_feedback();
        // Lets the get_rate answer finish before the star and review are set, so that only the
        // submission is under way when its result is checked.
        settle();
        r.btn_sel_rate(3);
        r.inp_review_feedback.set_text("Good");
        r.btn_submit_rate_feedback();
        settle();
        EXPECT_EQ(host().panel_msg.active(), c.shown);
        if (c.shown) {
            EXPECT_EQ(host().msg_title.text(), "Send Feedback");
            EXPECT_EQ(host().msg_txt.text(), c.text);
            // Compares the picture itself, so a refusal shown with the right words but the success
            // icon still fails.
            EXPECT_EQ(host().icon_msg_img.picture(), c.error_icon ? host().icon_msg_error : host().icon_msg_success);
            // The form stays under the message, as it was, and is there again once it closes.
            host().hide_msg();
            EXPECT_TRUE(r.panel_rate_feedback.active());
            EXPECT_EQ(r.inp_review_feedback.text(), "Good");
        }
        // Closes everything, so that the next case opens the panel afresh.
        host().close();
    }
    // The last form is the submission of the last case, which was posted even though the server
    // answered 500.
    const httplib::Params form = server.forms().back();
    EXPECT_EQ(form_field(form, "function"), "submit_rate");
    EXPECT_EQ(form_field(form, "app_id"), host().Bramikstore_AppId);
    EXPECT_EQ(form_field(form, "inp_review"), "Good");
    // The submission carries the index, not the count: 3 stands for the fourth star here, while
    // "3" in a get_rate answer means the third.
    EXPECT_EQ(form_field(form, "star_feedback"), "3");
    EXPECT_EQ(form_field(form, "user_id"), "9");
}

TEST_F(RateTest, ASubmissionSendsTheReviewAsTypedAndTheStarAsAnIndexButNothingWithoutEither) {
    LoopbackServer server;
    server.answer_action("get_rate", "{}");
    server.answer_action("submit_rate", "");
    start([&](Options& o) { o.server = server.base_url(); });
    log_in();
    Bramik_rate& r = rate();
    r.show_rate();
    r.btn_show_rate_feedback();
    settle();
    // The server's forms also hold the get_rate request made by the opening, so only submissions
    // are picked out. Each call reads the list again.
    const auto submissions = [&] {
        std::vector<httplib::Params> out;
        for (const auto& f : server.forms())
            if (form_field(f, "function") == "submit_rate") out.push_back(f);
        return out;
    };
    // No star is chosen yet, and a review of white space alone counts as none, so nothing is sent
    // and no message appears.
    r.inp_review_feedback.set_text(" \t\n ");
    r.btn_submit_rate_feedback();
    settle();
    EXPECT_TRUE(submissions().empty());
    EXPECT_FALSE(host().panel_msg.active());

    // One submission at a time: two in flight may reach the server in either order.
    r.btn_sel_rate(0);
    // A star alone is enough: index 0 is a real choice, and the empty review is still sent as a
    // field.
    r.inp_review_feedback.set_text("");
    r.btn_submit_rate_feedback();
    settle();
    // A review alone is enough too. The star then goes out as -1, and the spaces around the text
    // are kept.
    r.btn_sel_rate(-1);
    r.inp_review_feedback.set_text("  fine  ");
    r.btn_submit_rate_feedback();
    settle();
    const auto sent = submissions();
    // Stops the test here if the number is wrong, as the checks below index both entries.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(form_field(sent[0], "star_feedback"), "0");
    EXPECT_EQ(form_field(sent[0], "inp_review"), "");
    EXPECT_EQ(form_field(sent[1], "star_feedback"), "-1");
    EXPECT_EQ(form_field(sent[1], "inp_review"), "  fine  ");
}
