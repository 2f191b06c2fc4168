// The host's server channel against a scripted HTTP server on loopback: what arrives, what the callback
// gets, the panels around a request, failures, the development log, stopping and overlapping requests,
// and servers that misbehave.
#include <algorithm>
#include <future>
#include <memory>

#include "framework/core/bramik_answer_log.h"
#include "platform/log.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/scene_fixture.h"

namespace {

// Every test gets its own loopback server and an app pointed at it. The handler, the gate and the
// counts of the server last for the whole test, while the app may be started again in the middle
// to change its mode, port or locale. A test therefore takes host() and rt() afresh after each
// start_app.
class ChannelTest : public SceneTest {
protected:
    void SetUp() override {
        server_ = std::make_unique<LoopbackServer>();
        server_->answer_with("ok", 200, "text/plain");
        port_ = server_->port();
        // Comes last in the setup because start_app builds the server address from port_, which is
        // 0 until the server has been created.
        start_app(true);
    }

    void TearDown() override {
        // A test can end with the gate still closed, for instance when an assertion returns early.
        // Opening it first lets held handlers finish before the server is destroyed.
        server_->open_gate();
        rt_.reset();  // the app closes its connections first, so the server has none left to wait out
        server_.reset();
    }

    // A port of 0 means the fixture's own server; a test passes closed_port() to get a refused
    // connection instead. Mode, address and locale are start options, so changing one of them
    // takes a new start.
    void start_app(bool develop, int port = 0, const std::string& locale = "") {
        const std::string server = "http://127.0.0.1:" + std::to_string(port ? port : port_);
        start([&](Options& o) {
            o.server = server;
            o.develop = develop;
            o.locale = locale;
        });
    }

    void answer(LoopbackServer::Handler a) { server_->answer(std::move(a)); }
    // A closed gate holds back the answer, not the arrival: a held request still counts in
    // server_->arrived, which lets tests wait until a request is really in flight before they stop
    // it or let it time out.
    void hold() { server_->close_gate(); }
    void release() { server_->open_gate(); }
    std::vector<LoopbackServer::Received> received() { return server_->received(); }

    std::unique_ptr<LoopbackServer> server_;
    int port_ = 0;
};

// The parameters are a multimap, which keeps equal keys in the order they were inserted, so the
// values come back as they were sent. A name that never arrived gives an empty vector.
std::vector<std::string> values_of(const httplib::Params& params, const std::string& name) {
    std::vector<std::string> out;
    auto [from, to] = params.equal_range(name);
    for (auto it = from; it != to; ++it) out.push_back(it->second);
    return out;
}

}  // namespace

TEST_F(ChannelTest, ActionUrlJoinsTheBaseAndThePathAsGiven) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    EXPECT_EQ(host().get_url_host(), base);
    EXPECT_EQ(host().get_url(), base + "/app_action.php");
    // The join puts its own slash between base and path, so a path that already begins with one
    // shows up with two.
    host().path_php_file_action = "/api/x.php";
    EXPECT_EQ(host().get_url(), base + "//api/x.php");  // not normalised: the server sees the path as given
}

TEST_F(ChannelTest, FieldsArriveInOrderWithExactValues) {
    // Repeated under one name, the server's parsed values keep the order in which they were sent.
    const std::vector<std::string> awkward = {"a+b", "x&y=z", " spaced ", "Tiếng Việt", "", "100%"};
    // Each value breaks a different careless encoder: a bare plus would decode to a space, & and =
    // would split the field, a lone % would start an escape, and the empty value must still arrive
    // as a field.
    Form f;
    for (const auto& v : awkward) f.add("v", v);
    f.add("name + & = ü", "1+1=2");
    host().send(f, owned_text([](const std::string&) {}));
    settle();

    const auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].content_type, "application/x-www-form-urlencoded");
    EXPECT_EQ(values_of(got[0].params, "v"), awkward);
    EXPECT_EQ(values_of(got[0].params, "name + & = ü"), std::vector<std::string>{"1+1=2"});
    // Six values under "v" plus the odd name make 7. A separator that slipped through unescaped
    // would create an extra field and change this count even if the lookups above still matched.
    EXPECT_EQ(got[0].params.size(), awkward.size() + 1);
}

TEST_F(ChannelTest, FormWithFilesGoesAsMultipart) {
    Form f;
    f.add("function", "a+b & c");
    // The bytes are picked to suffer from text handling: a zero would end a C string, CR LF is
    // also what separates the lines of a multipart body, and 0x89 and 0xff are not valid UTF-8
    // here.
    f.add_file({"photo", "trip 1.png", "image/png", {0x89, 'P', 0, '\r', '\n', 0xff}});
    host().send(f, owned_text([](const std::string&) {}));
    settle();

    const auto got = received();
    ASSERT_EQ(got.size(), 1u);
    // Only the start is compared, because the boundary parameter follows the type.
    EXPECT_EQ(got[0].content_type.rfind("multipart/form-data", 0), 0u) << got[0].content_type;
    // In a multipart body the plain fields are parts too, so the server lists "function" among the
    // files rather than among the parameters.
    ASSERT_EQ(got[0].files.count("function"), 1u);
    EXPECT_EQ(got[0].files.find("function")->second.content, "a+b & c");
    ASSERT_EQ(got[0].files.count("photo"), 1u);
    const auto& photo = got[0].files.find("photo")->second;
    EXPECT_EQ(photo.filename, "trip 1.png");
    EXPECT_EQ(photo.content_type, "image/png");
    // The length is given because the literal holds a zero byte; without it the expected string
    // would stop after two bytes.
    EXPECT_EQ(photo.content, std::string("\x89P\0\r\n\xff", 6));
}

TEST_F(ChannelTest, CallbackGetsTheBodyExactlyOnceTheLoadingPanelHasClosed) {
    // The leading space and the trailing CR LF would disappear if anything on the way trimmed or
    // reformatted the body.
    const std::string body = " {\"name\":\"Tiếng Việt\",\"n\":1}\r\n";
    answer([&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
    std::vector<std::string> texts;
    // Starts as true so that the final check can only pass if the callback ran and found the panel
    // closed.
    bool loading_seen = true;
    host().send(Form{}, owned_text([&](const std::string& t) {
        texts.push_back(t);
        loading_seen = host().panel_loading.active();
    }));
    EXPECT_TRUE(host().panel_loading.active());
    EXPECT_TRUE(texts.empty());  // send returns at once
    settle();
    EXPECT_EQ(texts, std::vector<std::string>{body});
    EXPECT_FALSE(loading_seen);
}

TEST_F(ChannelTest, SuccessClosesAMessageBoxButKeepsAListBox) {
    for (const bool list_box : {false, true}) {
        SCOPED_TRACE(list_box ? "list box" : "message box");
        Bramik& b = host();
        if (list_box) {
            b.show_list_box("List", nullptr);
        } else {
            b.show_msg("before");
        }
        b.send(Form{}, owned_text([](const std::string&) {}));
        settle();
        // The two kinds of box are treated differently on success: a message shown before the
        // request is taken down, while a list stays up, and the canvas stays active only as long
        // as the list needs it.
        EXPECT_FALSE(b.panel_loading.active());
        EXPECT_FALSE(b.panel_msg.active());
        EXPECT_EQ(b.panel_box.active(), list_box);
        EXPECT_EQ(b.Canvas_bramik.active(), list_box);
    }
}

// A request the person started (through `send`) that fails tells them: a development build the
// client's reason under "Error", a published one a short text in their language, by what went wrong.
TEST_F(ChannelTest, FailureSkipsTheCallbackAndTellsThePerson) {
    enum Kind { kStatus500, kRefused, kSilent };
    struct Case {
        const char* name;
        Kind kind;
        bool develop;
        const char* says;  // in a published build
    };
    // The development cases leave the text empty because the loop only requires some reason to be
    // shown there; the exact wording is compared for published builds alone.
    const Case cases[] = {
        {"HTTP 500, develop", kStatus500, true, ""},
        {"HTTP 500, publish", kStatus500, false, "The server could not handle the request. Try again later."},
        {"refused, develop", kRefused, true, ""},
        {"refused, publish", kRefused, false, "The server cannot be reached. Check the connection and try again."},
        {"silent, publish", kSilent, false, "The server did not answer in time. Try again."},
    };
    // The handler belongs to the server, so it stays in place through the restarts below. The
    // refused cases never reach it, and the silent case is held at the gate before its answer can
    // come back.
    answer([](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"ok\":false}", "application/json");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = c.kind == kRefused ? closed_port() : port_;
        ASSERT_GT(port, 0);
        start_app(c.develop, port);
        Bramik& b = host();
        if (c.kind == kSilent) {
            hold();
            // Set after start_app, since the timeout belongs to the host that was just created.
            // The idle limit is what ends the silent case.
            b.request_timeout_s = 0.2f;
        }
        int calls = 0;
        b.send(Form{}, owned_text([&](const std::string&) { ++calls; }));
        if (c.kind == kSilent) step_until([&] { return !b.panel_loading.active(); });
        else settle();
        release();
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(b.panel_loading.active());
        ASSERT_TRUE(b.panel_msg.active());
        EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_error);
        if (c.develop) {
            EXPECT_EQ(b.msg_title.text(), "Error");
            EXPECT_FALSE(b.msg_txt.text().empty());
        } else {
            EXPECT_EQ(b.msg_title.text(), "No answer from the server");
            EXPECT_EQ(b.msg_txt.text(), c.says);
        }
    }
    // Through the language packs: a stored text replaces the English default.
    start_app(false, closed_port());
    // Has to follow start_app so that it goes into the preferences of the running app. Only the
    // title is stored, so only the title is compared.
    ASSERT_TRUE(rt().prefs().set_string("request_error", "Không có phản hồi"));
    host().send(Form{}, owned_text([](const std::string&) {}));
    settle();
    EXPECT_EQ(host().msg_title.text(), "Không có phản hồi");
}

TEST_F(ChannelTest, DevelopmentLogOfTheAnswerLeavesOutPasswords) {
    struct Case {
        const char* answer;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"id":7,"user_password":"s3cret","user":{"name":"An","password":"s3cret"},"list":[{"password":"s3cret","n":1}]})",
         R"(Server response:{"id":7,"user":{"name":"An"},"list":[{"n":1}]})"},
        {R"({"a": 1})", R"(Server response:{"a": 1})"},  // nothing to hide: as it came
        {R"(Notice: x {"name":"An", "password":"s3cret","user_password" : "s3\"cret"})",
         R"(Server response:Notice: x {"name":"An"})"},
        {R"({"name":"An","password":"s3cr)", R"(Server response:{"name":"An")"},  // cut off inside the secret
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string body = c.answer;
        // The body is captured by value because the server keeps the handler after this round's
        // variables are gone.
        answer([body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
        LogCapture log;
        std::string got;
        host().send(Form{}, owned_text([&](const std::string& t) { got = t; }));
        settle();
        EXPECT_EQ(got, body);  // the callback still gets the whole answer
        std::vector<std::string> responses;
        for (const auto& l : log.lines) {
            // Searches for "s3cr" rather than the whole word: the last case is cut off inside the
            // secret, so a leak there would show only these four letters.
            EXPECT_EQ(l.find("s3cr"), std::string::npos) << l;
            if (l.rfind("Server response:", 0) == 0) responses.push_back(l);
        }
        // Comparing the whole vector also checks that the answer is logged exactly once.
        EXPECT_EQ(responses, std::vector<std::string>{c.logged});
    }

    start_app(false);
    LogCapture log;
    host().send(Form{}, owned_text([](const std::string&) {}));
    settle();
    for (const auto& l : log.lines) EXPECT_EQ(l.rfind("Server response:", 0), std::string::npos) << l;
}

TEST_F(ChannelTest, StoppedWhileWaitingNothingAfterTheWaitRuns) {
    Bramik& b = host();
    hold();
    int calls = 0;
    b.send(Form{}, owned_text([&](const std::string&) { ++calls; }));
    // Waits for the arrival so that the stop hits a request the server already has, not one that
    // was still being set up.
    step_until([&] { return server_->arrived == 1; });
    b.stop_all_act();
    release();
    // The server must have sent its answer before the checks, otherwise the test would pass merely
    // because nothing had come yet. The extra frames give a late callback the chance to run.
    step_until([&] { return server_->answered == 1; });
    settle();
    frames(1.0f / 60, 10);
    EXPECT_EQ(calls, 0);
    // Closing the panel is part of what follows the wait, so a stopped request leaves it open.
    EXPECT_TRUE(b.panel_loading.active());
    EXPECT_EQ(b.running_routines(), 0u);
}

// Requests in flight together (a send beside the hidden sends of rating and sharing) each answer the
// callback given with their own request, whichever finishes first; the slot shows the latest.
TEST_F(ChannelTest, OverlappingSendsEachAnswerTheirOwnCallback) {
    std::promise<void> go;
    std::shared_future<void> first_waits = go.get_future().share();
    // The shared future is copied into the handler: a promise cannot be copied, and handlers for
    // several requests may run at the same time. Request 1 then blocks on its own server thread
    // while 2 and 3 are answered.
    answer([first_waits](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("n") == "1") first_waits.wait();  // the first sent finishes last
        res.set_content("answer " + req.get_param_value("n"), "text/plain");
    });
    Bramik& b = host();
    std::vector<std::string> got[3];
    Form forms[3] = {b.frm_act("get_rate"), b.frm_act("list_share"), b.frm_act("get_list_currency")};
    for (int i = 0; i < 3; ++i) forms[i].add("n", std::to_string(i + 1));
    b.send_hide(forms[0], owned_text([&](const std::string& t) { got[0].push_back(t); }));
    b.send_hide(forms[1], owned_text([&](const std::string& t) { got[1].push_back(t); }));
    b.send(forms[2], owned_text([&](const std::string& t) { got[2].push_back(t); }));
    // No frame has run since the sends, so no answer has been delivered and this direct call can
    // only reach the callback left in the slot, the third one.
    b.act_server_response("latest");  // the slot holds the last callback given
    EXPECT_EQ(got[2], std::vector<std::string>{"latest"});
    // Without this the wait below would already be satisfied for request 3 by the text just put in
    // by hand.
    got[2].clear();
    step_until([&] { return !got[1].empty() && !got[2].empty(); });
    EXPECT_TRUE(got[0].empty());
    go.set_value();
    settle();
    EXPECT_EQ(got[0], std::vector<std::string>{"answer 1"});
    EXPECT_EQ(got[1], std::vector<std::string>{"answer 2"});
    EXPECT_EQ(got[2], std::vector<std::string>{"answer 3"});
    EXPECT_FALSE(b.panel_loading.active());
}

namespace {
// The fields of a URL-encoded body, in the order they were sent.
std::vector<std::pair<std::string, std::string>> fields_in_order(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    // Each turn takes one field and steps past its separator. For "a=1&b=2" the starts are 0 and
    // 4, then 8 is past the size of 7 and the loop ends. The <= lets a trailing & yield one last
    // empty field; an empty body yields none.
    while (at <= body.size() && !body.empty()) {
        // When no separator is left, find returns npos, the largest value of the type, so the
        // minimum becomes the end of the body.
        const std::size_t end = std::min(body.find('&', at), body.size());
        const std::string pair = body.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        // A field without = has eq at npos, which makes the whole piece the name and leaves the
        // value empty. The true argument turns + into a space, as form encoding requires.
        out.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                         eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true));
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST_F(ChannelTest, FormStartsWithTheSevenCommonFieldsInOrder) {
    start_app(false);  // publish mode: nothing logged; the defaults while no pack was ever chosen
    {
        LogCapture quiet;
        const Form g = host().frm_act("list_share");
        EXPECT_FALSE(quiet.has_line("Send Post:list_share"));
        EXPECT_EQ(g.value("lang"), "en");
        EXPECT_EQ(g.value("lang_name"), "English");
        EXPECT_EQ(g.value("lang_sys"), "English");
    }

    start_app(true, 0, "vi_VN");
    // The chosen pack comes from the preferences and lang_sys from the system locale, so both are
    // set here to show which field follows which source.
    ASSERT_TRUE(rt().prefs().set_string("lang", "vi"));  // read when the form is made
    ASSERT_TRUE(rt().prefs().set_string("lang_name", "Tiếng Việt"));
    LogCapture log;
    Form f = host().frm_act("get_list_currency");
    EXPECT_TRUE(log.has_line("Send Post:get_list_currency"));  // when the form is made, before sending
    f.add("extra", "a&b=c");
    host().send(f, owned_text([](const std::string&) {}));
    settle();

    const auto got = received();
    ASSERT_EQ(got.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"function", "get_list_currency"}, {"lang", "vi"},       {"lang_name", "Tiếng Việt"},
        {"lang_sys", "Vietnamese"},        {"id_device", "scripted-device-1"},
        {"os", "android"},                 {"store", "google_play"}, {"extra", "a&b=c"}};
    // Compared from the raw body because the parsed parameters are sorted by name and lose the
    // order across different names.
    EXPECT_EQ(fields_in_order(got[0].body), expected);
}

TEST_F(ChannelTest, ABoxTheCallbackOpensStaysOpen) {
    for (const bool list_box : {false, true}) {
        SCOPED_TRACE(list_box ? "list box" : "message box");
        Bramik& b = host();
        // A successful answer closes an open message box, so that must happen before the callback
        // runs; otherwise a message opened here would vanish at once.
        b.send(Form{}, owned_text([&](const std::string&) {
            if (list_box) {
                b.show_list_box("Answer", nullptr);
            } else {
                b.show_msg("Answer");
            }
        }));
        settle();
        // A few more frames catch a close that comes late rather than in the same frame as the
        // callback.
        frames(1.0f / 60, 3);
        EXPECT_FALSE(b.panel_loading.active());
        EXPECT_EQ(b.panel_box.active(), list_box);
        EXPECT_EQ(b.panel_msg.active(), !list_box);
        EXPECT_TRUE(b.Canvas_bramik.active());
        b.close();
    }
}

TEST_F(ChannelTest, HiddenSendLeavesTheLoadingPanelOfAPendingSendAlone) {
    std::promise<void> go;
    std::shared_future<void> slow = go.get_future().share();
    answer([slow](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("n") == "slow") slow.wait();
        res.set_content(req.get_param_value("n"), "text/plain");
    });
    Bramik& b = host();
    std::vector<std::string> answers;
    Form loading, hidden;
    loading.add("n", "slow");
    hidden.add("n", "quick");
    b.send(loading, owned_text([&](const std::string& t) { answers.push_back(t); }));
    b.send_hide(hidden, owned_text([&](const std::string& t) { answers.push_back(t); }));
    // The slow request is still blocked in its handler, so the first answer to arrive has to be
    // the hidden one. The panel belongs to the pending visible send and must outlast it.
    step_until([&] { return answers.size() == 1; });
    EXPECT_EQ(answers[0], "quick");
    EXPECT_TRUE(b.panel_loading.active());
    go.set_value();
    step_until([&] { return answers.size() == 2; });
    EXPECT_FALSE(b.panel_loading.active());
}

TEST_F(ChannelTest, FailedHiddenSendIsSilentInEveryMode) {
    answer([](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    // Two ways to fail are tried: a server that answers 500 and a port where nothing listens.
    for (const int port : {port_, closed_port()}) {
        start_app(true, port);
        LogCapture log;
        int calls = 0;
        host().send_hide(host().frm_act("get_rate"), owned_text([&](const std::string&) { ++calls; }));
        settle();
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(host().Canvas_bramik.active());
        EXPECT_FALSE(host().panel_msg.active());
        for (const auto& l : log.lines) EXPECT_NE(l.rfind("Server response:", 0), 0u) << l;
    }
}

TEST_F(ChannelTest, DelayRunsOnceAfterItsAppTimeAndNeverInTheSameFrame) {
    Bramik& b = host();
    LogCapture log;
    int now = 0, later = 0;
    b.delay_function(0, owned([&] { ++now; }));
    b.delay_function(0.3f, owned([&] { ++later; }));
    // Even a delay of 0 waits for a later frame, so code after delay_function can rely on the
    // callback not having run yet.
    EXPECT_EQ(now, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Delay function 0s", "Delay function 0.3s"}));
    // Each call advances app time by one frame of 0.1 s. The zero delay fires in the first, the
    // 0.3 s delay in the third and not in the second.
    frames(0.1f);
    EXPECT_EQ(now, 1);
    EXPECT_EQ(later, 0);
    frames(0.1f);
    EXPECT_EQ(later, 0);
    frames(0.1f);
    EXPECT_EQ(later, 1);
    frames(0.1f, 20);
    EXPECT_EQ(now, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(ChannelTest, StopAllActStopsRequestsHiddenRequestsAndDelays) {
    Bramik& b = host();
    LogCapture log;
    int calls = 0;
    b.send(b.frm_act("get_list_currency"), owned_text([&](const std::string&) { ++calls; }));
    b.send_hide(b.frm_act("get_rate"), owned_text([&](const std::string&) { ++calls; }));
    b.delay_function(0.1f, owned([&] { ++calls; }));
    b.stop_all_act();
    EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& l) { return l.rfind("Bramik", 0) == 0; }),
              log.lines.end());
    // Thirty frames of 0.1 s pass 3 s of app time, well beyond the 0.1 s delay, so a delay that
    // survived the stop would have fired.
    frames(0.1f, 30);
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(b.panel_loading.active());
    EXPECT_EQ(b.running_routines(), 0u);
}

TEST_F(ChannelTest, AServerThatNeverAnswersDoesNotTrapTheUser) {
    hold();
    Bramik& b = host();
    int calls = 0;

    // The back key closes the loading panel and gives up on the request.
    b.send(b.frm_act("get_list_currency"), owned_text([&](const std::string&) { ++calls; }));
    // The back key has to cancel a request that has reached the server, so the test waits for it
    // to arrive first.
    step_until([&] { return server_->arrived == 1; });
    rt().loop().keys().press(Key::Escape);
    frames(1.0f / 60);
    EXPECT_FALSE(b.panel_loading.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
    // The panel going away is not enough: the transfer itself must have been dropped, not left
    // running out of sight.
    EXPECT_FALSE(Pending::any_in_flight());
    // Lets the server answer after all, so that the following frames would expose a late callback
    // or an error box.
    release();
    frames(1.0f / 60, 10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(b.panel_msg.active());  // given up by the user: no error either

    // Left alone, it fails once nothing has come for the idle time.
    hold();
    b.request_timeout_s = 0.2f;
    b.send(b.frm_act("get_list_currency"), owned_text([&](const std::string&) { ++calls; }));
    step_until([&] { return !b.panel_loading.active(); });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(b.panel_msg.active());
    EXPECT_EQ(b.msg_title.text(), "Error");
    EXPECT_EQ(b.msg_txt.text(), "The server did not answer within 0.2 s");
    release();
}

TEST_F(ChannelTest, ATimeoutLongerThanAnIntOfMillisecondsStillWaits) {
    hold();
    Bramik& b = host();
    // 3,000,000 s is 3,000,000,000 ms, while a 32-bit int ends at 2,147,483,647. A plain narrowing
    // could turn this into a negative or very short timeout.
    b.request_timeout_s = 3e6f;  // about 35 days: more milliseconds than an int holds
    std::string got;
    b.send(b.frm_act("get_list_currency"), owned_text([&](const std::string& t) { got = t; }));
    step_until([&] { return server_->arrived == 1; });
    // The transfer timeout runs on real time: give a wrongly short one the time to fire.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100) frames(1.0f / 60);
    EXPECT_TRUE(b.panel_loading.active());
    release();
    step_until([&] { return !b.panel_loading.active(); });
    EXPECT_EQ(got, "ok");
    EXPECT_FALSE(b.panel_msg.active());
}

TEST_F(ChannelTest, TheAppClosesWithRequestsInFlight) {
    hold();
    int calls = 0;
    host().send(host().frm_act("get_list_currency"), owned_text([&](const std::string&) { ++calls; }));
    host().send_hide(host().frm_act("get_rate"), owned_text([&](const std::string&) { ++calls; }));
    host().delay_function(1000, owned([&] { ++calls; }));
    // Both requests are held at the server before the app goes, so the close really happens with
    // transfers open. The 1000 s delay is pending as well.
    step_until([&] { return server_->arrived == 2; });
    rt_.reset();  // nothing of the host is used after it has gone
    // The gate opens only after the app is gone, so an answer now meets a client that no longer
    // exists. The counter outlives the app, so a stray callback would be counted.
    release();
    EXPECT_EQ(calls, 0);
    start_app(true);
}

TEST_F(ChannelTest, AnOversizedAnswerFailsAsItArrives) {
    // 50 MiB is 52,428,800 bytes, about three times the 16 MiB the client accepts.
    const std::string huge(50u << 20, 'x');
    struct Case {
        const char* name;
        bool chunked;
        const char* type;  // JSON goes compressed, and 50 MB of one letter packs into a few kB
        const char* error;
    };
    // The first case announces its size, the chunked one does not, so there the limit can only be
    // noticed by counting what arrives. The compressed case has no expected text, and only some
    // message is required.
    const Case cases[] = {
        {"with a length", false, "application/octet-stream", "The answer is larger than 16 MiB"},
        {"chunked", true, "application/octet-stream", "The answer is larger than 16 MiB"},
        {"compressed", false, "application/json", nullptr},  // Qt refuses what unpacks out of all proportion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer([&huge, c](const httplib::Request&, httplib::Response& res) {
            if (!c.chunked) {
                res.set_content(huge, c.type);
                return;
            }
            res.set_chunked_content_provider(c.type, [&huge](std::size_t offset, httplib::DataSink& sink) {
                // Sends pieces of 1 MiB. After 50 of them the offset equals the size, n becomes 0
                // and the stream is finished.
                const std::size_t n = std::min<std::size_t>(1 << 20, huge.size() - offset);
                if (n == 0) {
                    sink.done();
                    return true;
                }
                return sink.write(huge.data() + offset, n);
            });
        });
        int calls = 0;
        host().send(host().frm_act("get_list_currency"), owned_text([&](const std::string&) { ++calls; }));
        settle();
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(host().panel_loading.active());
        EXPECT_EQ(host().msg_title.text(), "Error");
        if (c.error) {
            EXPECT_EQ(host().msg_txt.text(), c.error);
        } else {
            EXPECT_FALSE(host().msg_txt.text().empty());
        }
        host().close();
    }
}

TEST_F(ChannelTest, ARedirectRepeatsTheFormOnlyWithinTheServer) {
    // Another origin: another port of this machine is another server as far as the client can tell.
    LoopbackServer elsewhere;
    // Would show up in texts if the client ever followed the redirect to the other origin.
    elsewhere.answer_with("{\"stolen\":1}");
    struct Case {
        const char* name;
        int status;
        bool same_origin;
    };
    const Case cases[] = {
        {"307 elsewhere", 307, false},
        {"308 elsewhere", 308, false},
        {"307 within", 307, true},
        {"308 within", 308, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's list grows over all the cases, so each round counts from where it started.
        const size_t before = received().size();
        // The again parameter marks the second visit: the handler answers it instead of
        // redirecting once more, which would loop.
        const std::string target = c.same_origin ? server_->base_url() + "/app_action.php?again=1"
                                                 : elsewhere.base_url() + "/app_action.php";
        answer([&](const httplib::Request& req, httplib::Response& res) {
            if (req.has_param("again")) {
                res.set_content("{\"here\":1}", "application/json");
                return;
            }
            // 307 and 308 both tell the client to repeat the same method and body, so following
            // one means sending the password again.
            res.status = c.status;
            res.set_header("Location", target);
        });
        std::vector<std::string> texts;
        Form f = host().frm_act("login");
        f.add("login_password", "s3cret");
        host().send(f, owned_text([&](const std::string& t) { texts.push_back(t); }));
        settle();
        EXPECT_FALSE(host().panel_loading.active());
        if (c.same_origin) {
            EXPECT_EQ(texts, std::vector<std::string>{"{\"here\":1}"});
            const auto got = received();
            ASSERT_EQ(got.size(), before + 2);  // the form went twice, both times to its own server
            EXPECT_EQ(got.back().params.find("login_password")->second, "s3cret");
        } else {
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(received().size(), before + 1);
            EXPECT_EQ(host().msg_title.text(), "Error");  // a development build says why
        }
        host().close();
    }
    // Counted at the other server itself, so it also catches a form that was sent there but whose
    // answer was dropped.
    EXPECT_EQ(elsewhere.arrived.load(), 0);
}

TEST(AnswerLog, SecretMembersAreCutFromTheTextAsItCame) {
    struct Case {
        const char* answer;
        const char* logged;
    };
    // A removed member takes one comma with it. In the first case the comma after it goes and the
    // two spaces before it stay; in the second it is the last member, so the comma before it goes
    // and {"a":1} is left. A value that is an object or array goes whole.
    const Case cases[] = {
        // The rest keeps its own spacing, order and number forms.
        {R"({ "id" : 7,  "password": "s3cret", "f": 1.50e1 })", R"({ "id" : 7,  "f": 1.50e1 })"},
        {R"({"a":1, "password":"s3cret"})", R"({"a":1})"},
        {R"({"password":"s3cret", "user_password" : {"x":[1,"s3cret"]}})", R"({})"},
        {R"([{"n":1,"password":null},{"password":"s3cret","n":2},"password"])", R"([{"n":1},{"n":2},"password"])"},
        {R"({"pass\u0077ord":"s3cret","a":"\u00e9"})", R"({"a":"\u00e9"})"},  // the name spelt with an escape
        {R"({"msg":"a \"password\" is needed"})", R"({"msg":"a \"password\" is needed"})"},  // a text, not a member
        {R"({"data":"{\"password\":\"s3cret\",\"k\":1}"})", R"({"data":"{\"k\":1}"})"},  // an answer in a text
        {"\xEF\xBB\xBF{\"password\":\"s3cret\"}", "\xEF\xBB\xBF{}"},
        {R"(<b>Warning</b> {"password": {"deep": "s3cret"}, "ok": 1})", R"(<b>Warning</b> {"ok": 1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(answer_for_log(c.answer), c.logged);
    }
}

TEST(AnswerLog, AnAnswerNested100000DeepIsLoggedWithoutItsSecret) {
    // A parser that calls itself for each level could run out of stack at this depth.
    const std::string deep = std::string(100'000, '[') + R"({"password":"s3cret","n":1})" + std::string(100'000, ']');
    // The last argument limits the logged length. It is set above the size of the answer so that
    // the innermost object is not simply cut away, which would hide a leak.
    const std::string logged = answer_for_log(deep, {}, deep.size() + 100);
    EXPECT_EQ(logged.find("s3cret"), std::string::npos);
    EXPECT_NE(logged.find(R"({"n":1})"), std::string::npos);
}

TEST(AnswerLog, TypedPasswordsAreMaskedWhereverTheServerEchoesThem) {
    // The quote makes the password look different in JSON, where it is escaped, and in plain text,
    // where it is bare; both forms must be masked. The empty entry must be skipped, since an empty
    // text matches everywhere and would spoil even the last line.
    const std::vector<std::string> typed = {"Pa\"ss 1", ""};
    EXPECT_EQ(answer_for_log(R"({"msg":"wrong Pa\"ss 1","login":"Pa\"ss 1"})", typed), R"({"msg":"wrong ***","login":"***"})");
    EXPECT_EQ(answer_for_log("plain Pa\"ss 1.", typed), "plain ***.");
    EXPECT_EQ(answer_for_log("no secret here", typed), "no secret here");
}

TEST(AnswerLog, ALongAnswerIsCutAfterItsSecretsAreOut) {
    std::string answer = "{\"password\":\"s3cret\",\"t\":\"";
    answer += std::string(1000, 'x') + "é\"}";
    // The limit of 100 is far below the answer's 1030 bytes, and the secret stands at the front.
    // Cutting first would leave broken JSON to search, so the secret has to go before the cut.
    const std::string logged = answer_for_log(answer, {}, 100);
    EXPECT_EQ(logged.find("s3cret"), std::string::npos);
    EXPECT_EQ(logged.rfind("{\"t\":\"xxx", 0), 0u);
    // The note gives the size of the answer as it came, 1030 bytes, not the 1010 that remain once
    // the password member is out.
    EXPECT_NE(logged.find("… (" + std::to_string(answer.size()) + " bytes)"), std::string::npos);
}
