#pragma once
// Starts the built development server (taximeter-devserver) on a free loopback port with a fresh data
// folder, for tests that talk to a real server, and stops it again. POSIX only; no Qt, no HTTP library.
//
//   taxi_test::DevServer server;               // started; throws std::runtime_error when it cannot start
//   server.base_url();                         // "http://127.0.0.1:PORT", no trailing "/"
//   server.action_url();                       // base_url() + "/app_action.php"
//   server.stop();                             // also done by the destructor
//
// The executable comes from the TAXI_DEVSERVER_EXE definition (taxi_add_test(... DEVSERVER)) or the
// TAXI_DEVSERVER environment variable. The server's request log goes to data_dir()/server.log.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace taxi_test {

struct DevServerOptions {
    std::string data_dir;                // empty: a fresh temporary folder, removed by stop()
    std::vector<std::string> extra_args;  // e.g. {"--fixtures", dir}
    std::chrono::milliseconds start_timeout{20000};
};

class DevServer {
public:
    DevServer() : DevServer(DevServerOptions{}) {}
    explicit DevServer(DevServerOptions options) : options_(std::move(options)) { start(); }
    ~DevServer() { stop(); }
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    const std::string& base_url() const { return base_url_; }
    std::string action_url() const { return base_url_ + "/app_action.php"; }
    int port() const { return port_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }

    static std::string executable() {
        if (const char* env = std::getenv("TAXI_DEVSERVER"); env && *env) return env;
#ifdef TAXI_DEVSERVER_EXE
        return TAXI_DEVSERVER_EXE;
#else
        return {};
#endif
    }

    // Ends the server (SIGTERM, then SIGKILL after 5 s) and removes a temporary data folder.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            bool gone = false;
            for (int i = 0; i < 500 && !gone; ++i) {
                if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                    gone = true;
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            if (!gone) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
            pid_ = -1;
        }
        if (out_fd_ >= 0) {
            ::close(out_fd_);
            out_fd_ = -1;
        }
        if (own_dir_ && !data_dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(data_dir_, ec);
            own_dir_ = false;
        }
    }

private:
    void start() {
        const std::string exe = executable();
        if (exe.empty()) throw std::runtime_error("no development server: build with taxi_add_test(... DEVSERVER)");
        if (options_.data_dir.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "taxi-devserver-XXXXXX").string();
            if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary data folder");
            data_dir_ = tmpl;
            own_dir_ = true;
        } else {
            data_dir_ = options_.data_dir;
            std::filesystem::create_directories(data_dir_);
        }
        const std::string log = (data_dir_ / "server.log").string();
        std::vector<std::string> args = {exe, "--port", "0", "--host", "127.0.0.1", "--data", data_dir_.string()};
        args.insert(args.end(), options_.extra_args.begin(), options_.extra_args.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            throw std::runtime_error("cannot fork");
        }
        if (pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            const int logfd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (logfd >= 0) ::dup2(logfd, STDERR_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        pid_ = pid;
        out_fd_ = fds[0];

        // The server prints "taximeter-devserver listening on URL" once its socket accepts connections.
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + options_.start_timeout;
        const std::string marker = "listening on ";
        while (out.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{out_fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buf[256];
            const ssize_t n = ::read(out_fd_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        const auto at = out.find(marker);
        const auto eol = out.find('\n');
        if (at == std::string::npos || eol == std::string::npos) {
            stop();
            throw std::runtime_error("the development server did not start (" + exe + "); its output: " + out +
                                     "; see " + log);
        }
        base_url_ = out.substr(at + marker.size(), eol - at - marker.size());
        const auto colon = base_url_.rfind(':');
        port_ = std::stoi(base_url_.substr(colon + 1));
    }

    DevServerOptions options_;
    std::filesystem::path data_dir_;
    bool own_dir_ = false;
    std::string base_url_;
    int port_ = 0;
    pid_t pid_ = -1;
    int out_fd_ = -1;
};

}  // namespace taxi_test
