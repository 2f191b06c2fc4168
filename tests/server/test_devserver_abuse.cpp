// The development server against clients that mean harm, over real sockets: sessions without a device,
// a user name that is someone's address, slow and many clients, forged log lines, smuggled lengths,
// and the modes of its database.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "server_client.h"

using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

// A plain TCP connection to the server, for what no well-behaved client sends.
class RawSocket {
public:
    // Talks only to the loopback address and never fails by itself: a socket or connect error just
    // leaves connected() false. SOCK_CLOEXEC keeps the descriptor out of any program the test
    // process starts.
    explicit RawSocket(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would hold the same descriptor and close it a second time, so the slow clients below
    // are kept through unique_ptr.
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        // MSG_NOSIGNAL turns a write to a connection the server has dropped into an error return;
        // without it SIGPIPE would end the test process. Bytes taken only in part count as false.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything the server sends until it closes the connection or `wait` passes; `closed` tells which.
    std::string read_all(std::chrono::milliseconds wait, bool* closed = nullptr) {
        std::string out;
        const auto until = Clock::now() + wait;
        if (closed) *closed = false;
        for (;;) {
            // The time left is worked out anew each round, so a server that keeps sending small
            // pieces cannot stretch the wait beyond `wait`.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return out;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative result an error such as a reset. Both mean
            // the connection is gone, and a client still sending when the server closes may well
            // see the reset.
            if (n <= 0) {
                if (closed) *closed = true;
                return out;
            }
            out.append(buf, static_cast<size_t>(n));
        }
    }

private:
    int fd_;
    bool connected_ = false;
};

// The status code of the first answer in `raw`, 0 when there is none.
int status_of(const std::string& raw) {
    // "HTTP/1.1 " is 9 characters and the code 3 more, hence the minimum of 12: "HTTP/1.1 404 Not
    // Found" gives 404.
    if (!raw.starts_with("HTTP/1.1 ") || raw.size() < 12) return 0;
    return std::stoi(raw.substr(9, 3));
}

// VmHWM is the kernel's high-water mark of resident memory in KiB, so a short peak still shows
// after the load is over. Gives -1 when the process or the line is not there.
long peak_rss_kib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

// Each test gets its own server with a fresh data folder. `client` is built from `server` and so
// must stay declared after it.
class AbuseTest : public ::testing::Test {
protected:
    taxi_test::DevServer server;
    ServerClient client{server};

    Reply act(const std::string& function, const Fields& own = {}, const std::string& device = "test-device") {
        return client.post(with(common(function, device), own));
    }
    static std::string member(const Reply& r, const char* name) {
        return r.json.is_object() && r.json.contains(name) && r.json[name].is_string() ? r.json[name].get<std::string>()
                                                                                        : std::string("<none>");
    }
    std::string sign_up(const std::string& user, const std::string& email, const std::string& device = "test-device") {
        const Reply reg = act("register", {{"username", user}, {"password", "password1"}, {"password_re", "password1"},
                                           {"email", email}});
        EXPECT_EQ(member(reg, "error"), "0") << reg.body;
        const Reply in = act("login", {{"login_username", user}, {"login_password", "password1"}}, device);
        EXPECT_EQ(member(in, "error"), "0") << in.body;
        return member(in, "user_id");
    }
};

}  // namespace

TEST_F(AbuseTest, NoDeviceIdNoSession) {
    const std::string id = sign_up("owner", "owner@example.com", "owner-phone");
    // A login that names no device is refused, with the field empty, blank or left out.
    for (const char* device : {"", "  "}) {
        const Reply in = act("login", {{"login_username", "owner"}, {"login_password", "password1"}}, device);
        EXPECT_EQ(member(in, "error"), "1") << in.body;
        EXPECT_EQ(member(in, "msg"), "err_device_missing");
    }
    Fields no_device = common("login");
    // The field is taken out of the form altogether, a different case for the server than the
    // empty and blank values above.
    std::erase_if(no_device, [](const auto& f) { return f.first == "id_device"; });
    const Reply bare = client.post(with(no_device, {{"login_username", "owner"}, {"login_password", "password1"}}));
    EXPECT_EQ(member(bare, "msg"), "err_device_missing") << bare.body;

    // Nor is any request without a device her: not for changes, ratings or her private fields.
    Fields update = common("update_account", "");
    const Reply up = client.post(with(update, {{"user_id", id}, {"name", "Intruder"}}));
    EXPECT_EQ(member(up, "msg"), "err_not_logged_in") << up.body;
    // This action refuses through the HTTP status, while update_account above is judged by its
    // message.
    const Reply rate = act("submit_rate", {{"user_id", id}, {"app_id", "taximeter"}, {"star_feedback", "4"},
                                           {"inp_review", "forged"}}, "");
    EXPECT_EQ(rate.status, 403) << rate.body;
    // The lookup itself succeeds for a stranger; what matters is what it leaves out. Searching the
    // raw body finds the address under whatever key it might appear.
    const Reply seen = act("get_user_by_id", {{"user_id", id}}, "");
    ASSERT_EQ(member(seen, "error"), "0");
    EXPECT_EQ(seen.body.find("owner@example.com"), std::string::npos) << seen.body;
    EXPECT_FALSE(seen.json.contains("user_password"));
    // Her own device still is her.
    const Reply own = act("get_user_by_id", {{"user_id", id}}, "owner-phone");
    // Without this counterpart, a server that never returned the address to anyone would pass the
    // check above.
    EXPECT_NE(own.body.find("owner@example.com"), std::string::npos) << own.body;
}

TEST_F(AbuseTest, AUserNameCannotBeSomeoneElsesAddress) {
    sign_up("victim", "victim@example.com");
    // The exact address, the same in another case, and "a@b", which belongs to no account here:
    // the refusal must not depend on the address being registered.
    for (const char* name : {"victim@example.com", "VICTIM@example.com", "a@b"}) {
        SCOPED_TRACE(name);
        const Reply reg = act("register", {{"username", name}, {"password", "password1"}, {"password_re", "password1"}});
        EXPECT_EQ(member(reg, "msg"), "err_username_invalid") << reg.body;
    }
    // The address still names only her, for a login and for a lost password.
    const Reply in = act("login", {{"login_username", "victim@example.com"}, {"login_password", "password1"}});
    EXPECT_EQ(member(in, "error"), "0") << in.body;
    const Reply lost = act("get_password", {{"inp_info", "victim@example.com"}});
    const Reply temp = act("login", {{"login_username", "victim"}, {"login_password", member(lost, "password")}});
    EXPECT_EQ(member(temp, "error"), "0") << temp.body;
}

TEST_F(AbuseTest, SlowClientsNeitherStarveOthersNorStay) {
    // Forty clients that send their headers a byte at a time, each byte well within the read timeout.
    constexpr int kSlow = 40;
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<RawSocket>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
        // The blank line that ends the headers is never sent, so the server cannot treat the
        // request as complete.
        ASSERT_TRUE(slow.back()->send("POST /app_action.php HTTP/1.1\r\nHost: x\r\n"));
    }
    // Stops and joins the thread even when an ASSERT leaves the test early; destroying a running
    // std::thread would terminate the process. Being declared after `slow`, it goes first, while
    // the sockets the thread uses still exist.
    struct Trickle {
        std::atomic<bool> stop{false};
        std::thread thread;
        ~Trickle() {
            stop = true;
            thread.join();
        }
    } trickle;
    trickle.thread = std::thread([&] {
        while (!trickle.stop) {
            // The result is ignored because the server may already have dropped some of these
            // connections, which is what the end of the test looks for.
            for (auto& s : slow) (void)s->send("X");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // A normal client is answered meanwhile (not after the slow ones are given up).
    httplib::Client normal(server.base_url());
    normal.set_read_timeout(3, 0);
    const auto asked = Clock::now();
    const auto res = normal.Post("/app_action.php", form_encode(common("get_list_currency")),
                                 "application/x-www-form-urlencoded");
    const auto took = Clock::now() - asked;
    ASSERT_TRUE(res) << "no answer while slow clients hold their connections";
    EXPECT_EQ(res->status, 200);
    EXPECT_LT(took, std::chrono::seconds(3));

    // And each slow client loses its connection though it keeps sending.
    int dropped = 0;
    // The thread keeps trickling during this loop. The 15 seconds count for each client in turn,
    // but a connection closed while an earlier one was read is noticed at once.
    for (auto& s : slow) {
        bool closed = false;
        (void)s->read_all(std::chrono::seconds(15), &closed);
        dropped += closed ? 1 : 0;
    }
    EXPECT_EQ(dropped, kSlow);
}

TEST_F(AbuseTest, ParallelLoginsComputeFewHashesAtOnce) {
    sign_up("target", "target@example.com");
    constexpr int kLogins = 64;
    // Only the two expected answers are counted, so any other outcome leaves the sum below
    // kLogins.
    std::atomic<int> answered{0}, refused_busy{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kLogins; ++i) {
        // `i` is captured by value because the loop changes it while the threads run. Each thread
        // has its own client, so the logins really travel on parallel connections.
        threads.emplace_back([&, i] {
            httplib::Client c(server.base_url());
            c.set_read_timeout(60, 0);
            const auto t0 = Clock::now();
            // Odd numbers try the existing user and even ones an unknown name, 32 each. Both must
            // get the same err_login_failed, or a busy refusal.
            const auto res = c.Post("/app_action.php",
                                    form_encode(with(common("login"), {{"login_username", i % 2 ? "target" : "nobody"},
                                                                       {"login_password", "wrong-" + std::to_string(i)}})),
                                    "application/x-www-form-urlencoded");
            if (!res) {
                ADD_FAILURE() << "login " << i << ": " << httplib::to_string(res.error()) << " after "
                              << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count() << " ms";
                return;
            }
            const json j = json::parse(res->body, nullptr, false);
            if (res->status != 200 && res->status != 503) ADD_FAILURE() << "login " << i << ": " << res->body;
            if (res->status == 200 && j.value("msg", "") == "err_login_failed") ++answered;
            if (res->status == 503 && j.value("msg", "") == "err_server_busy") ++refused_busy;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(answered + refused_busy, kLogins);
    // Each check takes 64 MiB: all of them at once would be 4 GiB.
    const long peak = peak_rss_kib(server.pid());
    // Must be an ASSERT: the -1 for an unreadable value would pass the upper limit below.
    ASSERT_GT(peak, 0);
    std::printf("peak resident memory after %d parallel failed logins: %ld MiB\n", kLogins, peak / 1024);
    // The limit is 400 MiB in KiB. At 64 MiB a check, six at once take 384 MiB, so it leaves room
    // for fewer than that beside the server's own memory.
    EXPECT_LT(peak, 400L * 1024);
}

TEST_F(AbuseTest, LoggedPathsCannotForgeLinesOrDriveTheTerminal) {
    RawSocket s(server.port());
    // Decoded, %0A is a newline, %1b an escape character and %C2%9B the UTF-8 form of U+009B,
    // which some terminals take as the start of a control sequence. The text after the newline
    // imitates a log line.
    ASSERT_TRUE(s.send("GET /media/a%0A2026-01-01T00:00:00Z%20127.0.0.1%20POST%20forged%1b[2J%C2%9B HTTP/1.1\r\n"
                       "Host: x\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(status_of(s.read_all(std::chrono::seconds(5))), 404);
    // One kept-alive connection: the server logs a request before it reads the next one.
    act("get_list_currency");
    act("get_list_currency");
    std::ifstream in(server.data_dir() / "server.log");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Two lines are certain, the raw request and the first currency request; the second currency
    // request may not be logged yet.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("/media/a\\x0a2026-01-01T00:00:00Z 127.0.0.1 POST forged\\x1b[2J\\xc2\\x9b 404"),
              std::string::npos)
        << lines[0];
    // Had the newline been written as it is, the forged text would stand here in place of the real
    // request.
    EXPECT_NE(lines[1].find("function=get_list_currency 200"), std::string::npos) << lines[1];
}

TEST_F(AbuseTest, ABodyOfTwoLengthsIsRefused) {
    const std::string body = form_encode(common("get_list_currency"));
    const std::string n = std::to_string(body.size());
    struct Case {
        const char* name;
        std::string headers;
        int status;
    };
    // Refused are the headers that leave the end of the body open to two readings; repeating the
    // same length is not ambiguous and is served.
    const Case cases[] = {
        {"two headers that differ", "Content-Length: " + n + "\r\nContent-Length: 3\r\n", 400},
        {"one list that differs", "Content-Length: " + n + ", 3\r\n", 400},
        {"a length and chunks", "Content-Length: " + n + "\r\nTransfer-Encoding: chunked\r\n", 400},
        {"the same length twice", "Content-Length: " + n + "\r\nContent-Length: " + n + "\r\n", 200},
        {"one length", "Content-Length: " + n + "\r\n", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawSocket s(server.port());
        // A second request rides behind the body: after a refusal it must not be served.
        const std::string second = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        // Everything goes out in one send, so the second request may already be in the server's
        // buffer when it decides about the first. Its "Connection: close" ends read_all early in
        // the accepted cases.
        ASSERT_TRUE(s.send("POST /app_action.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
                           c.headers + "\r\n" + body + second));
        const std::string raw = s.read_all(std::chrono::seconds(5));
        EXPECT_EQ(status_of(raw), c.status) << raw.substr(0, 200);
        const auto answers = [&] {
            // Only the server's bytes are in `raw`, so each status line found is one answer: one
            // after a refusal, two when the second request was served as well.
            size_t k = 0;
            for (size_t p = raw.find("HTTP/1.1 "); p != std::string::npos; p = raw.find("HTTP/1.1 ", p + 1)) ++k;
            return k;
        }();
        EXPECT_EQ(answers, c.status == 400 ? 1u : 2u) << raw.substr(0, 400);
    }
}

TEST_F(AbuseTest, TheDatabaseIsReadableByItsOwnerOnly) {
    const std::string id = sign_up("private", "private@example.com");
    for (const char* suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        struct stat st{};
        ASSERT_EQ(::stat((server.data_dir() / (std::string("devserver.sqlite") + suffix)).c_str(), &st), 0);
        // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
        // others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST(DevServerFolder, ADatabaseLeftOpenToOthersIsMadePrivate) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/taxi-devserver-mode-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path f = dir / (std::string("devserver.sqlite") + suffix);
        // Creates an empty file, which SQLite accepts as a new database. The mode is then set
        // explicitly, since the umask could have made it stricter already.
        std::ofstream(f).flush();
        ::chmod(f.c_str(), 0644);
    }
    {
        taxi_test::DevServerOptions o;
        o.data_dir = dir.string();
        // The constructor returns once the server listens, so the modes are checked on a started
        // server. The inner block stops it before the folder is removed, which it does not do
        // itself for a folder it was given.
        taxi_test::DevServer server(o);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat st{};
            ASSERT_EQ(::stat((dir / (std::string("devserver.sqlite") + suffix)).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
        }
    }
    std::filesystem::remove_all(dir);
}
