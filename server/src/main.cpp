// taximeter-devserver: a single-machine server that answers the app's server actions, for development
// and tests. See server/README.md.
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "actions.h"
#include "guarded_server.h"
#include "password.h"

#ifndef TAXI_DEVSERVER_FIXTURES
#define TAXI_DEVSERVER_FIXTURES "fixtures"
#endif

using namespace devserver;

namespace {

// Installed, the server answers from the copy of the fixtures installed beside it; run from the build
// tree, from the source tree's.
std::string default_fixtures() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "taximeter" / "devserver-fixtures";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return TAXI_DEVSERVER_FIXTURES;
}

struct Args {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string data;
    std::string fixtures = default_fixtures();
    std::string action_path = "app_action.php";
    std::string public_url;
};

const char* kUsage =
    "usage: taximeter-devserver --port N --data DIR [--host ADDR] [--fixtures DIR] [--action-path PATH]\n"
    "                           [--public-url URL]\n"
    "  --port N          port to listen on; 0 picks a free one (default 8765)\n"
    "  --data DIR        folder of the server's own database (created when missing)\n"
    "  --host ADDR       address to listen on (default 127.0.0.1, loopback only)\n"
    "  --fixtures DIR    folder of the fixture data (default: the installed copy, or the source tree's)\n"
    "  --action-path P   path of the action endpoint under the base URL (default app_action.php)\n"
    "  --public-url URL  base of the links in answers (default http://HOST:PORT)\n"
    "Prints \"taximeter-devserver listening on URL\" on standard output once it accepts requests;\n"
    "logs one line per request on standard error.\n";

bool parse_args(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            error.clear();
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + opt;
            return false;
        }
        const std::string val = argv[++i];
        if (opt == "--port") {
            try {
                size_t used = 0;
                a.port = std::stoi(val, &used);
                if (used != val.size() || a.port < 0 || a.port > 65535) throw std::out_of_range(val);
            } catch (const std::exception&) {
                error = "--port needs a number from 0 to 65535";
                return false;
            }
        } else if (opt == "--data") {
            a.data = val;
        } else if (opt == "--host") {
            a.host = val;
        } else if (opt == "--fixtures") {
            a.fixtures = val;
        } else if (opt == "--action-path") {
            a.action_path = val;
            while (!a.action_path.empty() && a.action_path.front() == '/') a.action_path.erase(0, 1);
        } else if (opt == "--public-url") {
            a.public_url = val;
            while (!a.public_url.empty() && a.public_url.back() == '/') a.public_url.pop_back();
        } else {
            error = "unknown option " + opt;
            return false;
        }
    }
    if (a.data.empty()) {
        error = "--data DIR is required";
        return false;
    }
    return true;
}

std::string now_iso() {
    const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// What the request log line says about the request being served on this thread.
thread_local std::string t_action;
thread_local std::chrono::steady_clock::time_point t_start;

// A text from the request as it may go into the log: every byte outside printable ASCII, and the
// backslash, written as \xNN, so a decoded "%0A" cannot forge a log line nor "%1b" drive the terminal.
std::string log_safe(std::string_view s, size_t max_bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const char c : s.substr(0, max_bytes)) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    if (s.size() > max_bytes) out += "...";
    return out;
}

// A body's length must be told once: two different Content-Length values (in two headers or one list)
// let the server and a proxy in front of it split the stream into different requests.
bool consistent_length(const httplib::Request& req) {
    std::string seen;
    const size_t n = req.get_header_value_count("Content-Length");
    for (size_t i = 0; i < n; ++i) {
        const std::string all = req.get_header_value("Content-Length", i);
        size_t from = 0;
        while (from <= all.size()) {
            size_t to = all.find(',', from);
            if (to == std::string::npos) to = all.size();
            std::string v = all.substr(from, to - from);
            v.erase(0, v.find_first_not_of(" \t"));
            v.erase(v.find_last_not_of(" \t") + 1);
            if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return false;
            if (seen.empty()) {
                seen = v;
            } else if (v != seen) {
                return false;
            }
            from = to + 1;
        }
    }
    return n == 0 || !req.has_header("Transfer-Encoding");
}

void set_json(httplib::Response& res, const Answer& a) {
    res.status = a.status;
    res.set_content(a.body, a.content_type.c_str());
}

std::string content_type_of(const std::string& name) {
    auto ends = [&](const char* ext) { return name.size() >= std::strlen(ext) && name.ends_with(ext); };
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".mp3")) return "audio/mpeg";
    if (ends(".wav")) return "audio/wav";
    return "application/octet-stream";
}

// The data folder and any missing parent, made for this user alone (the accounts live there).
void make_private_folders(const std::filesystem::path& dir) {
    std::filesystem::path at;
    for (const auto& part : dir) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create " + at.string() + ": " + std::strerror(errno));
    }
    if (!std::filesystem::is_directory(dir)) throw std::runtime_error(dir.string() + " is not a folder");
}

bool read_file(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string arg_error;
    if (!parse_args(argc, argv, args, arg_error)) {
        if (!arg_error.empty()) std::cerr << "taximeter-devserver: " << arg_error << "\n";
        std::cerr << kUsage;
        return arg_error.empty() ? 0 : 2;
    }
    if (!password_init()) {
        std::cerr << "taximeter-devserver: libsodium cannot start\n";
        return 1;
    }
    // SIGINT/SIGTERM are taken by a watcher thread below, which stops the server cleanly.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<Fixtures> fixtures;
    std::unique_ptr<Store> store;
    try {
        fixtures = std::make_unique<Fixtures>(Fixtures::load(args.fixtures));
        make_private_folders(args.data);
        store = std::make_unique<Store>(std::filesystem::path(args.data) / "devserver.sqlite");
    } catch (const std::exception& e) {
        std::cerr << "taximeter-devserver: " << e.what() << "\n";
        return 1;
    }

    // Each connection holds a worker while it is served or waits for its next request. The limits end
    // it at their time whatever pace its bytes come at, and there are workers enough that the app's
    // parallel connections, a test's own and dozens of slow clients do not queue behind each other.
    GuardedServer svr(GuardedServer::Limits{});
    svr.set_tcp_nodelay(true);  // small answers on kept-alive connections must not wait for delayed ACKs
    svr.set_payload_max_length(16 * 1024 * 1024);
    svr.set_read_timeout(5, 0);
    svr.set_write_timeout(5, 0);
    svr.new_task_queue = [] { return new httplib::ThreadPool(128); };
    // Nothing it serves is to be guessed into another type (an avatar is the user's upload).
    svr.set_default_headers({{"X-Content-Type-Options", "nosniff"}});

    // cpp-httplib's default also sets SO_REUSEPORT, with which a second server on a port in use would
    // share it (each connection to either one, and either database); SO_REUSEADDR alone only lets a
    // restart take the port over from connections that are closing.
    svr.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    const int port = args.port == 0 ? svr.bind_to_any_port(args.host) : (svr.bind_to_port(args.host, args.port) ? args.port : -1);
    if (port <= 0) {
        std::cerr << "taximeter-devserver: cannot listen on " << args.host << ":" << args.port << "\n";
        return 1;
    }
    svr.widen_backlog(256);
    // The address clients on this machine use; a wildcard bind is reached through loopback.
    const bool any = args.host == "0.0.0.0" || args.host == "::";
    std::string local_host = any ? "127.0.0.1" : args.host;
    if (local_host.find(':') != std::string::npos) local_host = "[" + local_host + "]";
    const std::string local_url = "http://" + local_host + ":" + std::to_string(port);
    if (args.public_url.empty()) args.public_url = local_url;

    Actions actions(*fixtures, *store, args.public_url);
    for (const std::string& k : Actions::message_keys())
        if (!fixtures->languages.front().framework.contains(k)) {
            std::cerr << "taximeter-devserver: the English pack has no text for message key " << k << "\n";
            return 1;
        }

    svr.set_pre_routing_handler([&actions](const httplib::Request& req, httplib::Response& res) {
        t_action.clear();
        t_start = std::chrono::steady_clock::now();
        if (!consistent_length(req)) {
            GuardedServer::close_after_answer();  // where this body ends is unknown: no request may follow it
            nlohmann::json j{{"error", "1"},
                             {"msg", "err_bad_form"},
                             {"msg_en", actions.english("err_bad_form")},
                             {"detail", "conflicting Content-Length or Transfer-Encoding headers"}};
            res.status = 400;
            res.set_header("Connection", "close");
            res.set_content(j.dump(), "application/json; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }
        GuardedServer::headers_read();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One line per request. Only the action name is logged from the form, never a field value.
    svr.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t_start).count();
        char line[1024];
        std::snprintf(line, sizeof line, "%s %s %s %s%s%s %d %zuB %.1fms\n", now_iso().c_str(),
                      log_safe(req.remote_addr, 64).c_str(), log_safe(req.method, 16).c_str(),
                      log_safe(req.path, 128).c_str(), t_action.empty() ? "" : " function=",
                      log_safe(t_action, 64).c_str(), res.status, res.body.size(), static_cast<double>(us) / 1000.0);
        std::fputs(line, stderr);
        std::fflush(stderr);
    });
    svr.set_exception_handler([&actions](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Answer a;
        a.status = 500;
        a.body = R"({"error":"1","msg":"err_internal","msg_en":")" + actions.english("err_internal") + "\"}";
        set_json(res, a);
    });
    svr.set_error_handler(httplib::Server::HandlerWithResponse([&actions](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        nlohmann::json j{{"error", "1"},
                         {"msg", res.status == 404 ? "err_not_found" : "err_bad_form"},
                         {"msg_en", actions.english(res.status == 404 ? "err_not_found" : "err_bad_form")},
                         {"detail", "HTTP status " + std::to_string(res.status)}};
        res.set_content(j.dump(), "application/json; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    }));

    svr.Post("/" + args.action_path, [&actions](const httplib::Request& req, httplib::Response& res,
                                                 const httplib::ContentReader& reader) {
        Form form;
        std::string error;
        bool ok = true;
        if (req.is_multipart_form_data()) {
            form.kind = "multipart";
            ok = reader(
                [&](const httplib::MultipartFormData& part) {
                    FormField f;
                    f.name = part.name;
                    f.filename = part.filename;
                    f.content_type = part.content_type;
                    f.is_file = !part.filename.empty();
                    form.fields.push_back(std::move(f));
                    return true;
                },
                [&](const char* data, size_t len) {
                    if (form.fields.empty()) return false;
                    form.fields.back().value.append(data, len);
                    return true;
                });
            if (!ok) error = "the multipart body cannot be read";
            // A part sent without a file name but holding bytes that are no text is still a file.
            for (FormField& f : form.fields)
                if (!f.is_file && !valid_utf8(f.value)) f.is_file = true;
        } else {
            const std::string type = req.get_header_value("Content-Type");
            if (!type.empty() && !type.starts_with("application/x-www-form-urlencoded")) {
                ok = false;
                error = "the body must be a form (URL-encoded or multipart), not " + type.substr(0, 64);
            } else {
                std::string body;
                ok = reader([&](const char* data, size_t len) {
                    body.append(data, len);
                    return true;
                });
                if (!ok) {
                    error = "the body cannot be read";
                } else if (auto parsed = parse_urlencoded(body, error)) {
                    form = std::move(*parsed);
                } else {
                    ok = false;
                }
            }
        }
        if (!ok) {
            GuardedServer::close_after_answer();  // the rest of the body would be read as the next request
            res.set_header("Connection", "close");
            nlohmann::json j{{"error", "1"}, {"msg", "err_bad_form"}, {"msg_en", actions.english("err_bad_form")},
                             {"detail", error}};
            res.status = 400;
            res.set_content(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                            "application/json; charset=utf-8");
            return;
        }
        if (const std::string* fn = form.text("function"); fn && valid_utf8(*fn) && !has_control(*fn))
            t_action = *fn;
        set_json(res, actions.handle(form));
    });

    const std::filesystem::path media = fixtures->media_dir();
    svr.Get(R"(/media/([A-Za-z0-9_-][A-Za-z0-9._-]*))", [media](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        std::string bytes;
        if (!read_file(media / name, bytes)) {
            res.status = 404;
            return;
        }
        res.set_content(bytes, content_type_of(name).c_str());
    });
    svr.Get(R"(/avatar/([0-9]{1,18}))", [&store](const httplib::Request& req, httplib::Response& res) {
        const auto pic = store->avatar(std::stoll(req.matches[1]));
        if (!pic) {
            res.status = 404;
            return;
        }
        res.set_content(pic->first, pic->second.c_str());
    });
    svr.Get("/", [&args](const httplib::Request&, httplib::Response& res) {
        res.set_content("taximeter-devserver: a development server. POST forms to /" + args.action_path + "\n",
                        "text/plain; charset=utf-8");
    });

    // On a stop signal: stop accepting, let requests in progress finish, and do not sit out the idle
    // kept-alive connections (each would hold its worker for the whole keep-alive timeout). Every answer
    // is committed to the database before it is sent, so leaving then loses nothing.
    std::mutex done_mu;
    std::condition_variable done_cv;
    bool done = false;
    std::thread watcher([&] {
        int sig = 0;
        sigwait(&stop_signals, &sig);
        svr.stop();
        std::unique_lock lock(done_mu);
        if (!done_cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return done; })) {
            std::fflush(stderr);
            std::_Exit(0);
        }
    });

    if (args.host != "127.0.0.1" && args.host != "::1" && args.host != "localhost")
        std::cerr << "taximeter-devserver: listening on " << args.host
                  << ", beyond loopback: anyone who reaches this address can use the accounts\n";
    std::cout << "taximeter-devserver listening on " << local_url << std::endl;
    const bool clean = svr.listen_after_bind();
    {
        std::lock_guard lock(done_mu);
        done = true;
    }
    done_cv.notify_all();
    // Wake the watcher when the server ended on its own.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    return clean ? 0 : 1;
}
