#pragma once
// A cpp-httplib server of the test's own on a free loopback port, for the client's tests: it answers
// GET and POST on any path the way the test says (routes by path, or by the action's "function"; one
// answer for everything else), holds answers back at a gate until the test lets them go, and keeps what
// it received.
#include <httplib.h>

#include <QTcpServer>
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
    struct Received {
        std::string method, path;
        std::string route;  // the path, or "function=F" for a request that names an action
        std::string content_type, body;
        httplib::Params params;
        httplib::MultipartFormDataMap files;
    };

    // Listens at once on a free loopback port.
    LoopbackServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        auto route = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
        server_.Get(".*", route);
        server_.Post(".*", route);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();  // stop() is only heard once it listens
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Stops answering; call it once the app no longer holds connections to the server.
    void stop() {
        open_gate();
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return base_url() + path; }

    // The answer for a path (GET or POST). A request that carries a "function" is routed by it.
    void on(const std::string& path, Handler h) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(h);
    }
    void on_action(const std::string& function, Handler h) { on("function=" + function, std::move(h)); }
    void serve(const std::string& path, std::string body, std::string type = "application/octet-stream") {
        on(path, fixed(std::move(body), 200, std::move(type)));
    }
    void answer_action(const std::string& function, std::string body) {
        on_action(function, fixed(std::move(body), 200, "application/json"));
    }
    // The answer to every request no route takes; without one such a request gets 404.
    void answer(Handler h) {
        std::lock_guard lock(mutex_);
        fallback_ = std::move(h);
    }
    void answer_with(std::string body, int status = 200, std::string type = "application/json") {
        answer(fixed(std::move(body), status, std::move(type)));
    }

    // While closed, every request waits at the gate; it is answered by the route in force when it opens.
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

    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // The route of every request, in order of arrival.
    std::vector<std::string> requests() {
        std::vector<std::string> out;
        for (const Received& r : received()) out.push_back(r.route);
        return out;
    }
    // The fields of every POST, in order of arrival.
    std::vector<httplib::Params> forms() {
        std::vector<httplib::Params> out;
        for (const Received& r : received())
            if (r.method == "POST") out.push_back(r.params);
        return out;
    }
    std::atomic<int> arrived{0}, answered{0};

private:
    static Handler fixed(std::string body, int status, std::string type) {
        return [body = std::move(body), status, type = std::move(type)](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, type);
        };
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        Handler h;
        {
            std::unique_lock lock(mutex_);
            const std::string function = req.has_param("function") ? req.get_param_value("function") : "";
            const std::string route = function.empty() ? req.path : "function=" + function;
            received_.push_back({req.method, req.path, route, req.get_header_value("Content-Type"), req.body, req.params, req.files});
            ++arrived;
            wake_.wait(lock, [this] { return !gate_closed_; });
            auto it = routes_.find(route);
            h = it != routes_.end() ? it->second : fallback_;
        }
        if (h) {
            h(req, res);
        } else {
            res.status = 404;
            res.set_content("not found", "text/plain");
        }
        ++answered;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool gate_closed_ = false;
    std::map<std::string, Handler> routes_;
    Handler fallback_;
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
