// The host's server channel: posting a form to the action endpoint while the loading panel shows.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "framework/core/bramik.h"
#include "platform/log.h"

namespace {

bool secret_member(std::string_view name) { return name == "password" || name == "user_password"; }

// Drops the secret members at every depth; true when any was there.
bool drop_secrets(nlohmann::ordered_json& j) {
    bool dropped = false;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end();) {
            if (secret_member(it.key())) {
                it = j.erase(it);
                dropped = true;
            } else {
                dropped |= drop_secrets(*it);
                ++it;
            }
        }
    } else if (j.is_array()) {
        for (auto& e : j) dropped |= drop_secrets(e);
    }
    return dropped;
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// For an answer that is not JSON (a truncated body, a warning printed before the JSON): every
// "password": value pair is cut out as text. A value that never ends takes the rest of the text with it,
// so a cut-off secret is not logged either.
std::string cut_secret_pairs(std::string text) {
    for (std::string_view key : {"\"user_password\"", "\"password\""}) {
        std::size_t at = 0;
        while ((at = text.find(key, at)) != std::string::npos) {
            std::size_t i = at + key.size();
            while (i < text.size() && space(text[i])) ++i;
            if (i >= text.size() || text[i] != ':') {
                at += key.size();
                continue;
            }
            ++i;
            while (i < text.size() && space(text[i])) ++i;
            if (i < text.size() && text[i] == '"') {
                for (++i; i < text.size() && text[i] != '"'; ++i)
                    if (text[i] == '\\') ++i;
                if (i < text.size()) ++i;  // the closing quote
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
            }
            i = std::min(i, text.size());
            // One separating comma goes with the pair: the one after it, else the one before it.
            std::size_t from = at;
            std::size_t after = i;
            while (after < text.size() && space(text[after])) ++after;
            if (after < text.size() && text[after] == ',') {
                i = after + 1;
            } else {
                std::size_t before = from;
                while (before > 0 && space(text[before - 1])) --before;
                if (before > 0 && text[before - 1] == ',') from = before - 1;
            }
            text.erase(from, i - from);
            at = from;
        }
    }
    return text;
}

std::string without_secrets(const std::string& answer) {
    auto j = nlohmann::ordered_json::parse(answer, nullptr, false);
    if (j.is_discarded()) return cut_secret_pairs(answer);
    if (!drop_secrets(j)) return answer;  // nothing to hide: logged as it came
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string Bramik::get_url() const { return url + "/" + path_php_file_action; }

std::string Bramik::get_url_host() const { return url; }

void Bramik::send(Form form, ActionText callback) {
    // Only the latest callback is kept: an earlier send still in flight answers to it too.
    act_server_response = std::move(callback);
    show_loading();
    start(act_send(std::move(form)));
}

Routine Bramik::act_send(Form form) {
    const std::unique_ptr<HttpRequest> request = services().http.post(get_url(), form);
    co_await finished(*request);
    hide_loading();
    if (!request->succeeded()) {
        if (is_develop()) show_msg("Error", request->error(), Msg_Icon::Error);
        co_return;
    }
    const std::string answer = request->text();
    if (is_develop()) log_line("Server response:" + without_secrets(answer));
    if (act_server_response) {
        // A copy: the callback may send again and so replace itself while it runs.
        auto callback = act_server_response;
        callback(answer);
    }
}
