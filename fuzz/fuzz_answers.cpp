// Every handler of a server answer, fed whatever the fuzzer makes: the development log's secret
// cutting, the currency list's reading and its list box, the language list box, the two language
// pack answers, and the login's and the account's (the login, a view by id, an update), on the real
// scene. Each checks what must hold for any answer, not only that nothing
// crashes. Each input also goes in nested around the reader's depth limit, and at start every handler
// takes a few fixed answers far deeper and far bigger than the fuzzer's inputs.
#include <QGuiApplication>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/runtime.h"
#include "framework/core/bramik.h"
#include "framework/core/bramik_answer_log.h"
#include "framework/services/bramik_account.h"
#include "framework/services/bramik_lang.h"
#include "framework/services/bramik_login.h"
#include "meter/app.h"
#include "meter/currency_list.h"
#include "platform/json.h"
#include "platform/log.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

bool secret(const std::string& k) { return k == "password" || k == "user_password"; }

// No secret member at any depth, also inside texts that are themselves JSON.
bool clean(const json::Value& j, int level) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (secret(it.key()) || !clean(*it, level)) return false;
    } else if (j.is_array()) {
        for (const auto& e : j)
            if (!clean(e, level)) return false;
    } else if (j.is_string() && level < 3) {
        const auto inner = json::parse(j.get<std::string>());
        if (inner && !clean(*inner, level + 1)) return false;
    }
    return true;
}

void drop_secrets(json::Value& j) {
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

bool has_text_with(const json::Value& j, const char* what) {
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
    // Read with the app's reader: an answer nested past its limit is checked for the typed secret only.
    const auto in = json::parse(answer);
    if (!in) return;
    // A JSON answer stays JSON, with its secrets gone and, unless a text needed rewriting, the very
    // same content otherwise.
    const std::string cut = cut_secret_members(answer);
    const auto out = json::parse(cut);
    require(out.has_value());
    require(clean(*out, 0));
    if (!has_text_with(*in, "password") && !has_text_with(*in, "\\u")) {
        json::Value expected = *in;
        drop_secrets(expected);
        require(*out == expected);
    }
}

struct FuzzApp {
    QTemporaryDir dir;
    std::unique_ptr<Runtime> rt;
    // The answer handlers, as each stored its callback with its own request.
    ActionText currency, language_list, language_pack, pack_by_key;
};
FuzzApp* scene = nullptr;

void next_frame() { scene->rt->step(1.0f / 60); }  // rows go with the next box; deferred deletions run here

void check_currency_box(const std::string& answer) {
    Bramik& host = scene->rt->bramik();
    const Currency_answer parsed = parse_currency_list(answer);
    scene->currency(answer);
    require(host.panel_box.active());
    // The list's length as the box's row window holds it (it makes rows only for the part in view).
    require(static_cast<std::size_t>(host.box_rows().count()) == std::min(parsed.entries.size(), Currency_list::kMaxRows));
    host.hide_box();
    next_frame();
}

void check_language_list(const std::string& answer) {
    Bramik& host = scene->rt->bramik();
    const std::optional<json::Value> list = json::parse(answer);
    scene->language_list(answer);
    const bool is_list = list && list->is_array();
    require(host.panel_box.active() == is_list);
    if (is_list) {
        std::size_t records = 0;
        for (const json::Value& r : *list) records += r.is_object() ? 1 : 0;
        require(static_cast<std::size_t>(host.box_rows().count()) == std::min(records, Bramik_lang::kMaxRows));
    }
    host.stop_all_act();  // the rows' icon downloads
    host.hide_box();
    next_frame();
}

// A pack answer changes nothing, or it stores texts only: no key another component owns, and for a
// chosen language its key and name with them.
void check_pack(const std::string& answer, bool chosen) {
    Bramik& host = scene->rt->bramik();
    Prefs& prefs = scene->rt->prefs();
    require(static_cast<bool>(prefs.delete_all()));
    host.show_list_box_no_close("Languages", nullptr);
    (chosen ? scene->language_pack : scene->pack_by_key)(answer);
    const auto stored = prefs.all();
    for (const auto& [key, value] : stored) {
        const std::string* owner = prefs.owners().owner_of(key);
        require(!owner || *owner == "Bramik_lang");
        require(std::holds_alternative<std::string>(value));
    }
    const std::optional<json::Value> parsed = json::parse(answer);
    if (!parsed || !parsed->is_object()) require(stored.empty());
    if (chosen) {
        // All of it or nothing: the language is stored exactly when the box closed.
        require(stored.contains("lang") == !host.panel_box.active());
        require(stored.empty() || stored.contains("lang"));
    } else {
        require(!stored.contains("lang"));
    }
    host.stop_all_act();  // the by-key icon download
    host.close();
    next_frame();
}

// The login a handler starts from, and whether `answer` is a login a handler may store: an object whose
// "error" is "0" with a user id.
const char* kStartRecord = R"({"error":"0","user_id":"41","user_password":"1","user_lang":"en","avatar":"","list_info":[]})";
bool is_login(const std::string& answer, std::string& id) {
    const auto a = json::parse(answer);
    if (!a || !a->is_object() || json::member_text(*a, "error") != "0") return false;
    id = json::member_text(*a, "user_id").value_or("");
    return !id.empty();
}

// What is stored of the login: never a password value in the preferences store, and the record and the
// id always together.
void check_stored_login(Bramik_login& login, const std::string& expected_id) {
    Prefs& prefs = scene->rt->prefs();
    require(!prefs.has_key(Bramik_login::kPasswordKey));
    require(login.get_id_user_login() == expected_id);
    require(prefs.get_string("id_user_login") == expected_id);
    const auto record = json::parse(prefs.get_string("data_user_login"));
    require(record && record->is_object() && !json::member(*record, "user_password"));
    require(json::member_text(*record, "user_id") == expected_id);
}

// A login answer, a view by id and an account update, each from a known login: the stored login changes
// only to a login the answer is, and a view shows at most the rows a list box takes.
void check_account(const std::string& answer) {
    Bramik& host = scene->rt->bramik();
    Bramik_login& login = *scene->rt->object("Bramik")->get<Bramik_login>();
    Bramik_account& account = *scene->rt->object("Bramik")->get<Bramik_account>();
    std::string id;
    const bool a_login = is_login(answer, id);
    for (int handler = 0; handler < 3; ++handler) {
        require(login.set_data_user_login(*json::parse(kStartRecord)));
        host.hide_all_panel();
        if (handler == 0) login.act_user_login(answer);
        else if (handler == 1) account.done_show_user_buy_id(answer);
        else account.done_update_user(answer);
        check_stored_login(login, handler != 1 && a_login ? id : "41");
        if (handler == 1) {
            const auto a = json::parse(answer);
            require(host.panel_box.active() == (a && a->is_object()));
            if (host.panel_box.active()) require(account.rows_area().children().size() <= Bramik_account::kMaxRows + 3);
        }
        host.stop_all_act();  // the user's pack, the avatar and the row icons
        host.close();
        next_frame();
    }
}

void check_all(const std::string& answer) {
    check_log(answer);
    check_account(answer);
    check_currency_box(answer);
    check_language_list(answer);
    check_pack(answer, true);
    check_pack(answer, false);
}

std::string nested(std::size_t levels, const std::string& inside) {
    return std::string(levels, '[') + inside + std::string(levels, ']');
}

// Answers no input of the fuzzer's size can be: 100,000 levels deep, 20,000 language rows, a pack of
// 50,000 texts.
void check_fixed_extremes() {
    // A user record of 10,000 fields, and one whose fields are no records.
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (int i = 0; i < 10'000; ++i)
        fields.push_back({{"id_name", "f" + std::to_string(i)}, {"title", "t"}, {"val", "v"}, {"type_update", "7"}, {"act", "x"}});
    check_all(nlohmann::ordered_json{{"error", "0"}, {"user_id", "9"}, {"user_password", "1"}, {"list_info", fields}}.dump());
    check_all(R"({"error":"0","user_id":"9","list_info":[1,"a",null,[],{"val_update":"[","val":"99999999999999"}]})");
    const std::string deep = nested(100'000, "{\"code\":\"A\",\"symbol\":\"a\",\"password\":\"p\"}");
    check_all(deep);
    check_all("{\"key\":\"vi\",\"lang_framework\":\"" + std::string(100'000, '[') + "\",\"lang_app\":\"\"}");
    std::string rows = "[";
    for (int i = 0; i < 20'000; ++i) rows += (i ? "," : "") + std::string(R"({"name":"L","key":"k","sel":"1","icon":"http://127.0.0.1:9/i.png","code":"C","symbol":"s"})");
    check_all(rows + "]");
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    for (int i = 0; i < 50'000; ++i) texts["t_" + std::to_string(i)] = std::string(20, 'x');
    texts["id_user_login"] = "7";
    check_all(nlohmann::ordered_json{{"key", "vi"}, {"lang_framework", texts.dump()}, {"lang_app", "{}"}}.dump());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // Kept to the end of the process, as the app is: nothing of Qt is torn down under a live scene.
    new QGuiApplication(*argc, *argv);
    // Answers name any address for their icons: every request goes to a closed loopback port instead.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 9));
    Log::instance().set_stderr(false);
    scene = new FuzzApp;
    Options o;
    o.headless = true;
    o.data_dir = scene->dir.path().toStdString();
    o.server = "http://127.0.0.1:9";  // nothing listens: the handlers' own requests fail unseen
    scene->rt = std::make_unique<Runtime>(o, true);
    Bramik& host = scene->rt->bramik();
    scene->rt->app().btn_show_list_currency();
    scene->currency = host.act_server_response;
    Bramik_lang& lang = *scene->rt->object("Bramik")->get<Bramik_lang>();
    lang.show_list_lang();
    scene->language_list = host.act_server_response;
    lang.load_data_lang("vi", "Tiếng Việt", nullptr);
    scene->language_pack = host.act_server_response;
    lang.dowwnload_lang_by_key("vi");
    scene->pack_by_key = host.act_server_response;
    for (const ActionText* a : {&scene->currency, &scene->language_list, &scene->language_pack, &scene->pack_by_key})
        require(static_cast<bool>(*a));
    host.stop_all_act();
    host.close();
    check_fixed_extremes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    check_all(answer);
    // Around the depth limit: the reader takes 64 levels and refuses 65, whatever lies inside.
    const std::size_t levels = size ? 58 + data[0] % 12 : 64;
    check_currency_box(nested(levels, answer));
    check_pack("{\"key\":\"vi\",\"lang_framework\":" + nlohmann::json(nested(levels, answer)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}", true);
    return 0;
}
