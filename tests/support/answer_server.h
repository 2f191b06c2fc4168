#pragma once
// A scripted HTTP server on loopback for the client's tests: it answers the action endpoint the way a
// test tells it to (any status, any body, or not at all while held) and keeps what it received.
#include <httplib.h>

#include <QTcpServer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class AnswerServer {
public:
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;
    struct Received {
        std::string content_type, body;
        httplib::Params params;
        httplib::MultipartFormDataMap files;
    };

    // Listens at once on a free loopback port.
    AnswerServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        server_.Post("/app_action.php", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();  // stop() is only heard once it listens
    }
    ~AnswerServer() {
        release();
        server_.stop();
        thread_.join();
    }
    AnswerServer(const AnswerServer&) = delete;
    AnswerServer& operator=(const AnswerServer&) = delete;

    int port() const { return port_; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void answer(Answer a) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(a);
    }
    // Every answer has this body.
    void answer_with(std::string body, int status = 200) {
        answer([body = std::move(body), status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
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

    std::atomic<int> arrived{0}, answered{0};

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        Answer a;
        {
            std::unique_lock lock(mutex_);
            received_.push_back({req.get_header_value("Content-Type"), req.body, req.params, req.files});
            ++arrived;
            wake_.wait(lock, [this] { return !held_; });
            a = answer_;
        }
        if (a) {
            a(req, res);
        } else {
            res.set_content("ok", "text/plain");
        }
        ++answered;
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool held_ = false;
    Answer answer_;
    std::vector<Received> received_;
};

// A port that refuses connections: taken from the system, then let go.
inline int closed_port() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}
