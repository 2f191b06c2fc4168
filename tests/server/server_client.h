/*
 * Turns ordered key/value pairs into an HTTP POST and hands the answer back as a plain Reply, so a
 * test can build a form, send it and check the result in one expression. Callers put the shared
 * fields first with common(), append their own with with(), and pass the list to ServerClient.
 * That encodes it as a urlencoded or multipart body, and to_reply() copies the result out.
 * Requests of one ServerClient go through the same kept-alive httplib client.
 */
#pragma once
// Posts forms to a running development server the way the app does, keeping the fields in order.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/devserver.h"

using Fields = std::vector<std::pair<std::string, std::string>>;

// A status of 0 means no HTTP answer came at all; the other members then keep their defaults.
struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json json;  // discarded (is_discarded()) when the body is not JSON
    std::string content_type;
    httplib::Headers headers;
};

inline std::string form_encode(const Fields& fields) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) out.push_back('&');
        for (const std::string* s : {&k, &v}) {
            for (const char c : *s) {
                // Without the unsigned cast a byte above 0x7F could be negative and index outside
                // hex. The two UTF-8 bytes of "ü" become %C3%BC, and a space becomes %20, not "+".
                const auto u = static_cast<unsigned char>(c);
                if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~') {
                    out.push_back(c);
                } else {
                    out.push_back('%');
                    out.push_back(hex[u >> 4]);
                    out.push_back(hex[u & 15]);
                }
            }
            // Comparing addresses tells the key from the value even when both hold the same text.
            if (s == &k) out.push_back('=');
        }
    }
    return out;
}

class ServerClient {
public:
    explicit ServerClient(const taxi_test::DevServer& server) : cli_(server.base_url()) {
        cli_.set_read_timeout(30, 0);
        cli_.set_keep_alive(true);
    }

    Reply post_raw(const std::string& body, const std::string& type, const std::string& path = "/app_action.php") {
        return to_reply(cli_.Post(path.c_str(), body, type.c_str()));
    }
    Reply post(const Fields& fields) { return post_raw(form_encode(fields), "application/x-www-form-urlencoded"); }
    Reply post_multipart(const Fields& fields, const std::vector<httplib::MultipartFormData>& files) {
        httplib::MultipartFormDataItems items;
        for (const auto& [k, v] : fields) items.push_back({k, v, "", ""});
        for (const auto& f : files) items.push_back(f);
        return to_reply(cli_.Post("/app_action.php", items));
    }
    Reply get(const std::string& url_or_path) {
        std::string path = url_or_path;
        if (const auto p = path.find("://"); p != std::string::npos) path = path.substr(path.find('/', p + 3));
        return to_reply(cli_.Get(path.c_str()));
    }

private:
    static Reply to_reply(const httplib::Result& r) {
        Reply out;
        if (!r) return out;
        out.status = r->status;
        out.body = r->body;
        out.content_type = r->get_header_value("Content-Type");
        out.headers = r->headers;
        // The false argument makes a body that is not JSON yield a discarded value instead of an
        // exception.
        out.json = nlohmann::json::parse(r->body, nullptr, false);
        return out;
    }
    httplib::Client cli_;
};

// The seven fields every form of the app starts with.
inline Fields common(const std::string& function, const std::string& device = "test-device",
                     const std::string& lang = "en") {
    return {{"function", function}, {"lang", lang},     {"lang_name", "English"}, {"lang_sys", "English"},
            {"id_device", device},  {"os", "android"}, {"store", "google_play"}};
}

inline Fields with(Fields f, const Fields& more) {
    f.insert(f.end(), more.begin(), more.end());
    return f;
}
