// The host's server channel over real loopback HTTP against the development server, started on a free
// port for each test: the form as the server read it, the panels around a request, failures, hidden
// sends sharing the callback slot, and stopping.
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "support/devserver.h"
#include "support/scene_fixture.h"

namespace {

// Gives each test its own development server and an app pointed at it. SetUp makes the server
// first because start_app asks it for its address, and TearDown goes the other way round, so the
// app is gone before the server it talks to.
class DevChannelTest : public SceneTest {
protected:
    void SetUp() override {
        server_ = std::make_unique<taxi_test::DevServer>();
        start_app(true);
    }
    void TearDown() override {
        rt_.reset();
        server_.reset();
    }
    // Can be called again within a test, to replace the app from SetUp with one in another mode or
    // locale. It reads the address from server_ each time, so the object must exist even when the
    // server in it has been stopped, as in the server-down cases.
    void start_app(bool develop, const std::string& locale = "") {
        const std::string url = server_->base_url();
        start([&](Options& o) {
            o.server = url;
            o.develop = develop;
            o.locale = locale;
        });
    }
    // The fields the server read from the form, in order, from its echo of them.
    static std::vector<std::pair<std::string, std::string>> echoed(const std::string& answer) {
        std::vector<std::pair<std::string, std::string>> out;
        // Exceptions are off here: an answer that is not JSON becomes a discarded value, which
        // is_object() refuses, and the caller compares against an empty list.
        const auto j = nlohmann::json::parse(answer, nullptr, false);
        if (!j.is_object() || !j.contains("fields")) return out;
        // Each field comes as a pair [name, value] in an array, which keeps the order; the keys of
        // a default nlohmann object would come back sorted.
        for (const auto& f : j["fields"]) out.emplace_back(f[0].get<std::string>(), f[1].get<std::string>());
        return out;
    }

    // Held by pointer so that a test can put a new server in place of a stopped one.
    std::unique_ptr<taxi_test::DevServer> server_;
};

}  // namespace

TEST_F(DevChannelTest, TheServerReadsTheCommonFieldsFirstInTheirOrder) {
    // Replaces the app from SetUp. The French locale shows up as lang_sys, apart from the chosen
    // language in lang, which is vi.
    start_app(true, "fr_FR");
    ASSERT_TRUE(rt().prefs().set_string("lang", "vi"));
    ASSERT_TRUE(rt().prefs().set_string("lang_name", "Tiếng Việt"));
    Form f = host().frm_act("echo_form");
    // The space, +, &, = and ü all need escaping in a form. Sent raw, the & would end the field
    // after "a+b " and the + would be read as a space.
    f.add("note", "a+b & c=d ü");
    std::string answer;
    host().send(f, owned_text([&](const std::string& t) { answer = t; }));
    settle();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"function", "echo_form"}, {"lang", "vi"},       {"lang_name", "Tiếng Việt"},
        {"lang_sys", "French"},    {"id_device", "scripted-device-1"},
        {"os", "android"},         {"store", "google_play"}, {"note", "a+b & c=d ü"}};
    EXPECT_EQ(echoed(answer), expected) << answer;
}

TEST_F(DevChannelTest, SendClosesTheLoadingPanelBeforeTheCallbackAndABoxItOpensStays) {
    Bramik& b = host();
    // Starts as true, so the check below also fails if the callback never runs.
    bool loading_in_callback = true;
    std::string answer;
    b.send(b.frm_act("get_list_currency"), owned_text([&](const std::string& t) {
        answer = t;
        loading_in_callback = b.panel_loading.active();
        b.show_list_box("Currencies", nullptr);
    }));
    EXPECT_TRUE(b.panel_loading.active());
    settle();
    // Extra frames after the answer, so that a close arriving late would take the new box down
    // before the checks.
    frames(1.0f / 60, 5);
    EXPECT_FALSE(loading_in_callback);
    EXPECT_TRUE(nlohmann::json::parse(answer, nullptr, false).is_array()) << answer;
    EXPECT_TRUE(b.panel_box.active());
    EXPECT_TRUE(b.Canvas_bramik.active());
    EXPECT_FALSE(b.panel_loading.active());
}

TEST_F(DevChannelTest, AnswerWithAListBoxOpenClosesOnlyTheLoadingPanel) {
    Bramik& b = host();
    int after_close = 0;
    // Counts closes of everything. Taking down the loading panel alone must not run it, so it is
    // still 0 after the first answer.
    b.act_after_close_all_box = owned([&] { ++after_close; });
    b.show_list_box("List", nullptr);
    b.send(b.frm_act("list_share"), owned_text([](const std::string&) {}));
    settle();
    EXPECT_TRUE(b.panel_box.active());
    EXPECT_FALSE(b.panel_loading.active());
    EXPECT_EQ(after_close, 0);

    b.hide_box();
    b.show_msg("Shown before the request");  // no list box: the answer closes everything
    b.send(b.frm_act("list_share"), owned_text([](const std::string&) {}));
    settle();
    EXPECT_FALSE(b.Canvas_bramik.active());
    EXPECT_FALSE(b.panel_msg.active());
    EXPECT_EQ(after_close, 2);  // hide_box, then the answer's close
}

TEST_F(DevChannelTest, AFailedRequestTellsThePersonInEveryMode) {
    struct Case {
        const char* name;
        bool develop;
        bool server_down;
        const char* error;  // in the client's error text (develop), the text shown (publish)
    };
    // The first two cases need a running server and the last two a stopped one. In develop mode
    // error is a part of the text shown, in publish mode it is the whole text.
    const Case cases[] = {
        {"refused by the server, develop", true, false, "server replied: Bad Request"},
        {"refused by the server, publish", false, false, "The server could not handle the request. Try again later."},
        {"server down, develop", true, true, "Connection refused"},
        {"server down, publish", false, true, "The server cannot be reached. Check the connection and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.server_down) {
            rt_.reset();  // the app lets go of its connections first, so the server need not wait them out
            // The fourth case gets here with the server already down, so stop() is called on it
            // twice.
            server_->stop();
        } else if (!server_->running()) {
            // Lets the cases stand in any order: one that needs the server after a server-down
            // case gets a new one.
            server_ = std::make_unique<taxi_test::DevServer>();
        }
        start_app(c.develop);
        Bramik& b = host();
        int calls = 0;
        // An action the server does not know answers 400 with a JSON error.
        b.send(b.frm_act("no_such_action"), owned_text([&](const std::string&) { ++calls; }));
        settle();
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(b.panel_loading.active());
        EXPECT_TRUE(b.panel_msg.active());
        EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_error);
        if (c.develop) {
            EXPECT_EQ(b.msg_title.text(), "Error");
            EXPECT_NE(b.msg_txt.text().find(c.error), std::string::npos) << b.msg_txt.text();
        } else {
            EXPECT_EQ(b.msg_title.text(), "No answer from the server");
            EXPECT_EQ(b.msg_txt.text(), c.error);
        }
    }
}

TEST_F(DevChannelTest, TwoHiddenSendsInOneFrameEachAnswerTheirOwnCallback) {
    Bramik& b = host();
    // Lists rather than single strings, so that a callback run twice shows as a second entry.
    std::vector<std::string> first, second;
    Form one = b.frm_act("echo_form"), two = b.frm_act("echo_form");
    one.add("n", "1");
    two.add("n", "2");
    // The form's own field comes after the common ones, so the last pair echoed is "n", and its
    // value tells which request this answer belongs to.
    b.send_hide(one, owned_text([&](const std::string& t) { first.push_back(echoed(t).back().second); }));
    // Sent before any frame has run, so the second callback is handed over while the first request
    // is still unanswered.
    b.send_hide(two, owned_text([&](const std::string& t) { second.push_back(echoed(t).back().second); }));
    EXPECT_FALSE(b.Canvas_bramik.active());
    step_until([&] { return first.size() + second.size() == 2; });
    // Leaves time for a third, unwanted call after the two that step_until waited for.
    settle();
    EXPECT_EQ(first, std::vector<std::string>{"1"});
    EXPECT_EQ(second, std::vector<std::string>{"2"});
    EXPECT_FALSE(b.Canvas_bramik.active());
}

TEST_F(DevChannelTest, DelayOfZeroRunsOnALaterFrame) {
    int runs = 0;
    host().delay_function(0, owned([&] { ++runs; }));
    // Not even a delay of 0 may run the action inside delay_function itself; the one frame below
    // is enough for it.
    EXPECT_EQ(runs, 0);
    frames(1.0f / 60);
    EXPECT_EQ(runs, 1);
}

TEST_F(DevChannelTest, StopAllActLeavesTheLoadingPanelAndTheCallbackUncalled) {
    Bramik& b = host();
    int calls = 0;
    b.send(b.frm_act("get_list_currency"), owned_text([&](const std::string&) { ++calls; }));
    b.stop_all_act();
    // Half a second of app time, then a settle, so that an answer still on its way would have been
    // delivered by now.
    frames(1.0f / 60, 30);
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(b.panel_loading.active());
    EXPECT_TRUE(b.Canvas_bramik.active());

    // The channel still works afterwards.
    b.send(b.frm_act("get_list_currency"), owned_text([&](const std::string&) { ++calls; }));
    settle();
    // Exactly 1: the second request was answered, and the stopped one did not come in late with
    // it. Its answer also closes the panel the first one left open.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(b.panel_loading.active());
}
