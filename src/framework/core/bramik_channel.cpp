// The host's server channel: forms for the action endpoint, posting them with or without the loading
// panel, the single callback slot, and the delay utility.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "framework/core/bramik.h"
#include "framework/core/bramik_answer_log.h"
#include "platform/culture.h"
#include "platform/log.h"

namespace {

// The shortest decimal text that reads back as the same float: 5, 0.3.
std::string shortest(float f) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// The passwords a form carries, so that none of them reaches the log, whatever the server echoes.
std::vector<std::string> typed_secrets(const Form& form, std::vector<std::string> held) {
    std::vector<std::string> out;
    for (const auto& [name, value] : form.fields)
        if (name.find("password") != std::string::npos && !value.empty()) out.push_back(value);
    for (std::string& s : held)
        if (!s.empty()) out.push_back(std::move(s));
    return out;
}

}  // namespace

// A request the loading panel waits for, on the host's list while it is in flight, so that the back key
// can give up on it.
std::string Bramik::get_url() const { return url + "/" + path_php_file_action; }

std::string Bramik::get_url_host() const { return url; }

Form Bramik::frm_act(const std::string& action) {
    if (is_develop()) log_line("Send Post:" + action);
    Prefs& prefs = services_.prefs;
    Device& device = services_.device;
    Form form;
    form.add("function", action);
    form.add("lang", prefs.get_string("lang", "en"));
    form.add("lang_name", prefs.get_string("lang_name", "English"));
    form.add("lang_sys", device.system_language());
    form.add("id_device", device.device_id());
    form.add("os", s_os);
    form.add("store", s_store);
    return form;
}

void Bramik::send(Form form, ActionText callback) {
    // The slot shows the latest callback to whoever reads it; each answer still goes to the callback
    // given with its own request, so requests that overlap cannot answer one another's callers.
    act_server_response = callback;
    show_loading();
    start(act_send(std::move(form), std::move(callback)));
}

void Bramik::send_hide(Form form, ActionText callback) {
    act_server_response = callback;
    start(act_send_hide(std::move(form), std::move(callback)));
}

void Bramik::send_lasting(Form form, ActionText callback) {
    act_server_response = callback;
    show_loading();
    start(act_request(std::move(form), std::move(callback), true, {}, false));
}

void Bramik::send_hide(Form form, ActionText callback, ActionText refused) {
    act_server_response = callback;
    start(act_request(std::move(form), std::move(callback), false, std::move(refused)));
}

Routine Bramik::act_send(Form form, ActionText callback) { return act_request(std::move(form), std::move(callback), true); }

Routine Bramik::act_send_hide(Form form, ActionText callback) {
    return act_request(std::move(form), std::move(callback), false);
}

Routine Bramik::act_request(Form form, ActionText callback, bool with_panel, ActionText refused,
                            bool given_up_by_back_key) {
    const std::vector<std::string> secrets = is_develop() ? typed_secrets(form, log_secrets()) : std::vector<std::string>{};
    // A server that takes the connection and then says nothing must not hold the user: the request
    // fails once nothing has arrived for request_timeout_s.
    const std::unique_ptr<HttpRequest> request = services_.http.post(get_url(), form, request_timeout_s);
    form = Form{};  // the request has its own copy; the fields (passwords too) need not wait with it
    std::optional<LoadingRequest> waited_for;
    if (with_panel && given_up_by_back_key) waited_for.emplace(*this, *request);
    co_await finished(*request);
    // A lasting request whose panel the person closed leaves alone whatever shows now.
    if (!given_up_by_back_key && !panel_loading.active()) with_panel = false;
    if (waited_for && waited_for->cancelled) co_return;  // given up by the user: nothing more
    if (!request->succeeded()) {
        if (refused && request->failure() == HttpFailure::ServerError && !request->text().empty()) {
            if (is_develop()) log_line("Server response:" + answer_for_log(request->text(), secrets));
            refused(request->text());
            co_return;
        }
        if (with_panel) {
            hide_loading();
            // The person who tapped is waiting for an answer: a development build says the client's
            // reason, a published one a short text in the person's language.
            if (is_develop()) show_msg("Error", request->error(), Msg_Icon::Error);
            else show_request_failed(request->failure());
        }
        co_return;
    }
    if (with_panel) hide_loading();  // before the callback, so a box it opens stays open
    const std::string& answer = request->text();
    if (is_develop()) log_line("Server response:" + answer_for_log(answer, secrets));
    if (callback) callback(answer);
}

void Bramik::show_request_failed(HttpFailure failure) {
    const Prefs& p = services_.prefs;
    std::string text;
    switch (failure) {
        case HttpFailure::Unreachable:
            text = tr_text(p, "request_error_unreachable", "The server cannot be reached. Check the connection and try again.");
            break;
        case HttpFailure::Timeout:
            text = tr_text(p, "request_error_timeout", "The server did not answer in time. Try again.");
            break;
        case HttpFailure::ServerError:
            text = tr_text(p, "request_error_server", "The server could not handle the request. Try again later.");
            break;
        case HttpFailure::None:
        case HttpFailure::TooLarge:
        case HttpFailure::Other:
            text = tr_text(p, "request_error_other", "The request did not go through. Try again.");
            break;
    }
    show_msg(tr_text(p, "request_error", "No answer from the server"), text, Msg_Icon::Error);
}

void Bramik::cancel_loading_requests() {
    for (LoadingRequest* r : loading_requests_) {
        r->cancelled = true;
        r->request.abort("Cancelled");
    }
}

void Bramik::delay_function(float seconds_to_wait, Action action) {
    if (is_develop()) log_line("Delay function " + shortest(seconds_to_wait) + "s");
    start(act_try_connect(seconds_to_wait, std::move(action)));
}

Routine Bramik::act_try_connect(float seconds_to_wait, Action action) {
    // Even a wait of 0 s lets the current frame end first.
    co_await seconds(std::isnan(seconds_to_wait) ? 0.0f : std::max(0.0f, seconds_to_wait));
    if (action) action();
}
