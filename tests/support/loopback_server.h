#pragma once
// An HTTP server of the test's own on a free loopback port, answering in its own thread until the
// server is destroyed.
#include <httplib.h>

#include <string>
#include <thread>

class LoopbackServer {
public:
    using Handler = httplib::Server::Handler;
    // `setup` adds the routes (server.Post(...)) before the server starts listening.
    template <class Setup>
    explicit LoopbackServer(Setup setup) {
        server_.set_keep_alive_max_count(1);  // no idle connection to wait out when the server stops
        setup(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();  // stop() is only heard once it listens
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }  // 0 when no port could be bound
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};
