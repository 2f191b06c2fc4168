#pragma once
// A cpp-httplib server of the test's own on a free loopback port: routes answered by the test, and a
// gate that holds chosen answers back until the test lets them go.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        auto route = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
        server_.Get(".*", route);
        server_.Post(".*", route);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() { stop(); }

    // Stops answering; call it once the app no longer holds connections to the server.
    void stop() {
        open_gate();
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return base() + path; }

    // The answer for a path (GET or POST). A POST to the action script is routed by its "function".
    void on(const std::string& path, Handler h) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(h);
    }
    void on_action(const std::string& function, Handler h) { on("function=" + function, std::move(h)); }
    void serve(const std::string& path, std::string body, std::string type = "application/octet-stream") {
        on(path, [body = std::move(body), type = std::move(type)](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, type);
        });
    }
    void answer_action(const std::string& function, std::string body) {
        on_action(function, [body = std::move(body)](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
    }

    // While closed, every request waits at the gate before it is answered.
    void close_gate() {
        std::lock_guard lock(mutex_);
        gate_closed_ = true;
    }
    void open_gate() {
        {
            std::lock_guard lock(mutex_);
            gate_closed_ = false;
        }
        wake_.notify_all();
    }
    // Blocks a handler (call it from one) until the gate opens.
    void wait_at_gate() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !gate_closed_; });
    }

    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<httplib::Params> forms() {
        std::lock_guard lock(mutex_);
        return forms_;
    }
    std::atomic<int> arrived{0};

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        Handler h;
        {
            std::lock_guard lock(mutex_);
            const std::string function = req.has_param("function") ? req.get_param_value("function") : "";
            requests_.push_back(function.empty() ? req.path : "function=" + function);
            if (req.method == "POST") forms_.push_back(req.params);
            auto it = routes_.find(requests_.back());
            if (it != routes_.end()) h = it->second;
        }
        ++arrived;
        wait_at_gate();
        if (h) {
            h(req, res);
        } else {
            res.status = 404;
            res.set_content("not found", "text/plain");
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool gate_closed_ = false;
    std::map<std::string, Handler> routes_;
    std::vector<std::string> requests_;
    std::vector<httplib::Params> forms_;
};
