// Every handler of a server answer, fed whatever the fuzzer makes: the development log's secret
// cutting, the currency list's reading, and the currency list box on the real scene. Each checks what
// must hold for any answer, not only that nothing crashes.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/runtime.h"
#include "framework/core/bramik.h"
#include "framework/core/bramik_answer_log.h"
#include "meter/app.h"
#include "meter/currency_list.h"
#include "platform/log.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

bool secret(const std::string& k) { return k == "password" || k == "user_password"; }

// No secret member at any depth, also inside texts that are themselves JSON.
bool clean(const nlohmann::json& j, int level) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (secret(it.key()) || !clean(*it, level)) return false;
    } else if (j.is_array()) {
        for (const auto& e : j)
            if (!clean(e, level)) return false;
    } else if (j.is_string() && level < 3) {
        const auto inner = nlohmann::json::parse(j.get<std::string>(), nullptr, false);
        if (!inner.is_discarded() && !clean(inner, level + 1)) return false;
    }
    return true;
}

void drop_secrets(nlohmann::json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end();) {
            if (secret(it.key())) {
                it = j.erase(it);
            } else {
                drop_secrets(*it);
                ++it;
            }
        }
    } else if (j.is_array()) {
        for (auto& e : j) drop_secrets(e);
    }
}

bool has_text_with(const nlohmann::json& j, const char* what) {
    if (j.is_string()) return j.get<std::string>().find(what) != std::string::npos;
    if (j.is_structured())
        for (const auto& e : j)
            if (has_text_with(e, what)) return true;
    return false;
}

void check_log(const std::string& answer) {
    const std::string typed = "Tq9#zv";
    const std::string logged = answer_for_log(answer, {typed});
    require(logged.find(typed) == std::string::npos);
    const auto in = nlohmann::json::parse(answer, nullptr, false);
    if (in.is_discarded()) return;
    // A JSON answer stays JSON, with its secrets gone and, unless a text needed rewriting, the very
    // same content otherwise.
    const std::string cut = cut_secret_members(answer);
    const auto out = nlohmann::json::parse(cut, nullptr, false);
    require(!out.is_discarded());
    require(clean(out, 0));
    if (!has_text_with(in, "password") && !has_text_with(in, "\\u")) {
        nlohmann::json expected = in;
        drop_secrets(expected);
        require(out == expected);
    }
}

struct FuzzApp {
    QTemporaryDir dir;
    std::unique_ptr<Runtime> rt;
};
FuzzApp* scene = nullptr;

void check_currency_box(const std::string& answer) {
    Bramik& host = scene->rt->bramik();
    const Currency_answer parsed = parse_currency_list(answer);
    auto callback = host.act_server_response;  // the currency list's answer handler
    require(static_cast<bool>(callback));
    callback(answer);
    require(host.panel_box.active());
    require(host.area_body_box.children().size() == std::min(parsed.entries.size(), Currency_list::kMaxRows));
    host.hide_box();
    scene->rt->step(1.0f / 60);  // the rows go with the next box; deferred deletions run here
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // Kept to the end of the process, as the app is: nothing of Qt is torn down under a live scene.
    new QGuiApplication(*argc, *argv);
    Log::instance().set_stderr(false);
    scene = new FuzzApp;
    Options o;
    o.headless = true;
    o.data_dir = scene->dir.path().toStdString();
    o.server = "http://127.0.0.1:9";  // nothing listens: the list's own request fails unseen
    scene->rt = std::make_unique<Runtime>(o, true);
    scene->rt->app().btn_show_list_currency();  // stores the list's answer handler in the host's slot
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    check_log(answer);
    check_currency_box(answer);
    return 0;
}
