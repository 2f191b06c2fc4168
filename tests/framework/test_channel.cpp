// The host's server channel against a real HTTP server on loopback: what arrives, what the callback gets,
// the panels around a request, failures, the development log, stopping and overlapping requests.
#include <httplib.h>

#include <QTcpServer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "support/scene_fixture.h"

namespace {

using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

struct Received {
    std::string content_type;
    httplib::Params params;
    httplib::MultipartFormDataMap files;
};

// A port that refuses connections: taken from the system, then let go.
int closed_port() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

class ChannelTest : public SceneTest {
protected:
    void SetUp() override {
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        server_.Post("/app_action.php", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();  // stop() is only heard once it listens
        start_app(true);
    }

    void TearDown() override {
        release();
        rt_.reset();  // the app closes its connections first, so the server has none left to wait out
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    void start_app(bool develop, int port = 0) {
        const std::string server = "http://127.0.0.1:" + std::to_string(port ? port : port_);
        start([&](Options& o) {
            o.server = server;
            o.develop = develop;
        });
    }

    // Frames until no request is in flight, and one more, in which the routine that waited goes on. A
    // headless frame takes microseconds while a loopback round trip can take tens of milliseconds, hence
    // the generous bound; it only ends a test whose request never finishes.
    void settle() {
        for (int i = 0; i < kMaxFrames && Pending::any_in_flight(); ++i) rt().step(1.0f / 60);
        ASSERT_FALSE(Pending::any_in_flight());
        rt().step(1.0f / 60);
    }
    template <class Done>
    void step_until(Done done) {
        for (int i = 0; i < kMaxFrames && !done(); ++i) rt().step(1.0f / 60);
        ASSERT_TRUE(done());
    }
    static constexpr int kMaxFrames = 1'000'000;

    void answer(Answer a) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(a);
    }
    // While held, the server keeps every request it got without answering it.
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        wake_.notify_all();
    }
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

    int port_ = 0;
    std::atomic<int> arrived_{0}, answered_{0};

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        Answer a;
        {
            std::unique_lock lock(mutex_);
            received_.push_back({req.get_header_value("Content-Type"), req.params, req.files});
            ++arrived_;
            wake_.wait(lock, [this] { return !held_; });
            a = answer_;
        }
        if (a) {
            a(req, res);
        } else {
            res.set_content("ok", "text/plain");
        }
        ++answered_;
    }

    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool held_ = false;
    Answer answer_;
    std::vector<Received> received_;
};

std::vector<std::string> values_of(const httplib::Params& params, const std::string& name) {
    std::vector<std::string> out;
    auto [from, to] = params.equal_range(name);
    for (auto it = from; it != to; ++it) out.push_back(it->second);
    return out;
}

// Collects the log lines while it lives.
struct LogLines {
    LogLines() : id(Log::instance().add_listener([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LogLines() { Log::instance().remove_listener(id); }
    std::vector<std::string> lines;
    int id;
};

}  // namespace

TEST_F(ChannelTest, ActionUrlJoinsTheBaseAndThePathAsGiven) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    EXPECT_EQ(host().get_url_host(), base);
    EXPECT_EQ(host().get_url(), base + "/app_action.php");
    host().path_php_file_action = "/api/x.php";
    EXPECT_EQ(host().get_url(), base + "//api/x.php");  // not normalised: the server sees the path as given
}

TEST_F(ChannelTest, FieldsArriveInOrderWithExactValues) {
    // Repeated under one name, the server's parsed values keep the order in which they were sent.
    const std::vector<std::string> awkward = {"a+b", "x&y=z", " spaced ", "Tiếng Việt", "", "100%"};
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
    EXPECT_EQ(got[0].params.size(), awkward.size() + 1);
}

TEST_F(ChannelTest, FormWithFilesGoesAsMultipart) {
    Form f;
    f.add("function", "a+b & c");
    f.add_file({"photo", "trip 1.png", "image/png", {0x89, 'P', 0, '\r', '\n', 0xff}});
    host().send(f, owned_text([](const std::string&) {}));
    settle();

    const auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].content_type.rfind("multipart/form-data", 0), 0u) << got[0].content_type;
    ASSERT_EQ(got[0].files.count("function"), 1u);
    EXPECT_EQ(got[0].files.find("function")->second.content, "a+b & c");
    ASSERT_EQ(got[0].files.count("photo"), 1u);
    const auto& photo = got[0].files.find("photo")->second;
    EXPECT_EQ(photo.filename, "trip 1.png");
    EXPECT_EQ(photo.content_type, "image/png");
    EXPECT_EQ(photo.content, std::string("\x89P\0\r\n\xff", 6));
}

TEST_F(ChannelTest, CallbackGetsTheBodyExactlyOnceTheLoadingPanelHasClosed) {
    const std::string body = " {\"name\":\"Tiếng Việt\",\"n\":1}\r\n";
    answer([&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
    std::vector<std::string> texts;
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
        EXPECT_FALSE(b.panel_loading.active());
        EXPECT_FALSE(b.panel_msg.active());
        EXPECT_EQ(b.panel_box.active(), list_box);
        EXPECT_EQ(b.Canvas_bramik.active(), list_box);
    }
}

TEST_F(ChannelTest, FailureSkipsTheCallbackAndTellsOnlyInDevelopment) {
    struct Case {
        const char* name;
        bool refused;
        bool develop;
    };
    const Case cases[] = {
        {"HTTP 500, develop", false, true},
        {"HTTP 500, publish", false, false},
        {"refused, develop", true, true},
        {"refused, publish", true, false},
    };
    answer([](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"ok\":false}", "application/json");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = c.refused ? closed_port() : port_;
        ASSERT_GT(port, 0);
        start_app(c.develop, port);
        Bramik& b = host();
        int calls = 0;
        b.send(Form{}, owned_text([&](const std::string&) { ++calls; }));
        settle();
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(b.panel_loading.active());
        EXPECT_EQ(b.panel_msg.active(), c.develop);
        if (c.develop) {
            EXPECT_EQ(b.msg_title.text(), "Error");
            EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_error);
            EXPECT_FALSE(b.msg_txt.text().empty());
        }
    }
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
        answer([body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
        LogLines log;
        std::string got;
        host().send(Form{}, owned_text([&](const std::string& t) { got = t; }));
        settle();
        EXPECT_EQ(got, body);  // the callback still gets the whole answer
        std::vector<std::string> responses;
        for (const auto& l : log.lines) {
            EXPECT_EQ(l.find("s3cr"), std::string::npos) << l;
            if (l.rfind("Server response:", 0) == 0) responses.push_back(l);
        }
        EXPECT_EQ(responses, std::vector<std::string>{c.logged});
    }

    start_app(false);
    LogLines log;
    host().send(Form{}, owned_text([](const std::string&) {}));
    settle();
    for (const auto& l : log.lines) EXPECT_EQ(l.rfind("Server response:", 0), std::string::npos) << l;
}

TEST_F(ChannelTest, StoppedWhileWaitingNothingAfterTheWaitRuns) {
    Bramik& b = host();
    hold();
    int calls = 0;
    b.send(Form{}, owned_text([&](const std::string&) { ++calls; }));
    step_until([&] { return arrived_ == 1; });
    b.stop_all_act();
    release();
    step_until([&] { return answered_ == 1; });
    settle();
    frames(1.0f / 60, 10);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(b.panel_loading.active());
    EXPECT_EQ(b.running_routines(), 0u);
}

TEST_F(ChannelTest, LatestCallbackGetsTheAnswersOfBothOverlappingSends) {
    answer([](const httplib::Request& req, httplib::Response& res) {
        res.set_content("answer " + req.get_param_value("n"), "text/plain");
    });
    Bramik& b = host();
    std::vector<std::string> first, latest;
    Form one, two;
    one.add("n", "1");
    two.add("n", "2");
    b.send(one, owned_text([&](const std::string& t) { first.push_back(t); }));
    b.send(two, owned_text([&](const std::string& t) { latest.push_back(t); }));
    settle();
    std::sort(latest.begin(), latest.end());
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(latest, (std::vector<std::string>{"answer 1", "answer 2"}));
    EXPECT_FALSE(b.panel_loading.active());
}
