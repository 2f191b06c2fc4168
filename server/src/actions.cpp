/*
 * Turns a parsed form into a JSON answer. handle checks the form's general limits, picks a handler
 * by the "function" field and turns exceptions into error answers. The list handlers read only the
 * fixtures, while the account and rating handlers also read or write the store. Being signed in
 * means that the store holds a session for a user id and a device id: login adds it, and the
 * handlers for private data ask for it before they show or change anything. Submitted account
 * values go through check_field before they are stored.
 */
#include "actions.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>

#include "password.h"
#include "picture.h"

namespace devserver {

namespace {

// Added to the current time when a temporary password is stored; password_matches refuses that
// password from the second it expires.
constexpr int64_t kTempPasswordSeconds = 30 * 60;
// Applies to the uploaded file as sent, before any attempt to decode it.
constexpr size_t kAvatarMaxBytes = 8 * 1024 * 1024;
// The form counts stars from 0, so 0 to 9 are the accepted choices and 1 to 10 the stored ones.
constexpr int kMaxStars = 10;

// Wall-clock time, because the expiry computed from it is kept in the store: a steady clock has no
// fixed starting point to compare a stored time with.
int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // A blank or empty text ends here; going on would call substr with npos as the start, which
    // throws.
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Changes only the ASCII letters. Every byte of a multi-byte UTF-8 character is 0x80 or above, so
// such characters pass through whole, and accented capitals do not match their small forms.
std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// An empty needle is found in any text, so the list handlers test for an empty search themselves
// before they filter.
bool contains_ci(std::string_view hay, std::string_view needle) {
    return lower_ascii(hay).find(lower_ascii(needle)) != std::string::npos;
}

// A whole decimal integer, with an optional minus sign and nothing else.
std::optional<int64_t> parse_int(std::string_view s) {
    // Any number of 18 digits fits in 64 bits, so the length limit rules out overflow before the
    // conversion starts.
    if (s.empty() || s.size() > 18) return std::nullopt;
    int64_t v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so "12a" converts to 12 with p on the
    // "a"; comparing p with the end refuses it.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// A missing field, a text that is not a number, zero and negative numbers all give nullopt, so
// callers have one case to handle.
std::optional<int64_t> parse_user_id(const std::string* s) {
    if (!s) return std::nullopt;
    const auto v = parse_int(*s);
    if (!v || *v <= 0) return std::nullopt;
    return v;
}

// The limit counts characters, not bytes, so accented text gets the same room as plain ASCII.
// Control characters are refused except those the caller lists, as the status field does with the
// line break.
bool plain_text(std::string_view s, size_t max_chars, std::string_view allow_controls = {}) {
    return utf8_length(s) <= max_chars && !has_control(s, allow_controls);
}

bool valid_app_id(std::string_view s) {
    return !s.empty() && s.size() <= 64 &&
           s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
               std::string_view::npos;
}

bool valid_email(std::string_view s) {
    if (s.size() > 254 || has_control(s) || s.find(' ') != std::string_view::npos) return false;
    // The position of the last "@" is also the length of the part before it, so the next test
    // refuses both an empty local part and one over 64 bytes.
    const auto at = s.rfind('@');
    if (at == std::string_view::npos || at == 0 || at > 64) return false;
    const std::string_view domain = s.substr(at + 1);
    const auto dot = domain.find('.');
    return !domain.empty() && dot != std::string_view::npos && dot != 0 && domain.back() != '.';
}

bool valid_phone(std::string_view s) {
    if (s.size() > 32 || s.find_first_not_of("0123456789 +-().") != std::string_view::npos) return false;
    // The allowed characters include punctuation, so a minimum of three digits keeps out texts
    // such as "+-()".
    return std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) >= 3;
}

std::string url_encode_path(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : s) {
        // Plain char may be signed; without this cast a byte above 0x7F could be negative and its
        // shifted value would index before the start of hex. As unsigned, a space (0x20) becomes
        // "%20" and a slash "%2F", which keeps the name one path segment.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

}  // namespace

const std::vector<std::string>& Actions::message_keys() {
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // for the life of the process.
    static const std::vector<std::string> keys = {
        "err_unknown_action", "err_bad_form",          "err_field_invalid",     "err_login_missing",
        "err_login_failed",   "msg_login_success",     "err_username_invalid",  "err_username_taken",
        "err_password_short", "err_password_long",     "err_password_mismatch", "err_password_wrong",
        "err_email_invalid",  "err_email_taken",       "err_phone_invalid",     "err_text_invalid",
        "err_choice_invalid", "err_avatar_invalid",    "err_account_not_found", "err_lost_password_missing",
        "msg_temp_password",  "msg_register_success",  "msg_update_success",    "msg_password_changed",
        "err_not_logged_in",  "err_user_not_found",    "err_lang_unknown",      "err_rate_empty",
        "rate_thanks",        "err_internal",          "err_not_found",         "err_device_missing",
        "err_server_busy"};
    return keys;
}

Actions::Actions(const Fixtures& fixtures, Store& store, std::string public_url)
    : fx_(fixtures), store_(store), public_url_(std::move(public_url)) {
    // login verifies against this hash when the name is unknown, so that case costs a password
    // check too. The random password itself is not kept.
    dummy_hash_ = password_hash(random_password(16));
}

std::string Actions::english(std::string_view key) const {
    // The first language of the fixtures serves as the English one, so the list must not be empty
    // and its order matters. A framework text wins over an app text with the same key, and an
    // unknown key comes back as itself.
    const Language& en = fx_.languages.front();
    const std::string k(key);
    if (en.framework.contains(k)) return en.framework[k].get<std::string>();
    if (en.app.contains(k)) return en.app[k].get<std::string>();
    return k;
}

std::string Actions::media_url(std::string_view name) const {
    // Fixtures may give a full address, which is passed on untouched; any other name is encoded
    // and placed under this server's media path.
    if (name.starts_with("http://") || name.starts_with("https://")) return std::string(name);
    return public_url_ + "/media/" + url_encode_path(name);
}

std::string Actions::avatar_url(const User& u) const {
    if (u.avatar_rev <= 0) return {};
    // The revision is part of the address, so a new revision gives a new address and a cached
    // older picture is not shown in its place.
    return public_url_ + "/avatar/" + std::to_string(u.id) + "?v=" + std::to_string(u.avatar_rev);
}

Answer Actions::json(const Json& j, int status) const {
    Answer a;
    a.status = status;
    // Stored texts were checked as UTF-8 on the way in; replacing is the last guard, never a throw.
    a.body = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    return a;
}

// "error" is a text, "0" for success and "1" for failure. "msg" carries the key itself and
// "msg_en" its English text.
Actions::Json Actions::message(bool ok, std::string_view key) const {
    Json j;
    j["error"] = ok ? "0" : "1";
    j["msg"] = std::string(key);
    j["msg_en"] = english(key);
    return j;
}

Answer Actions::fail(int status, std::string_view key, std::string_view detail) const {
    Json j = message(false, key);
    if (!detail.empty()) j["detail"] = std::string(detail);
    return json(j, status);
}

std::string Actions::search_of(const Form& form) {
    // The search panel adds one more "search" field at every submission: the last one is the newest.
    std::string s;
    for (const FormField& f : form.fields)
        if (!f.is_file && f.name == "search") s = f.value;
    // Without a search field the result is empty, which the list handlers take as no filter.
    return trim(s);
}

Answer Actions::handle(const Form& form) {
    if (form.fields.size() > 200) return fail(400, "err_bad_form", "too many fields");
    // Done before any handler runs, so handlers can treat names and text values as bounded UTF-8.
    // File contents are exempt because they are binary; update_account sets its own limit for the
    // avatar.
    for (const FormField& f : form.fields) {
        if (f.name.size() > 64 || !valid_utf8(f.name) || has_control(f.name))
            return fail(400, "err_bad_form", "a field name is not a plain text of at most 64 bytes");
        if (!f.is_file && (f.value.size() > 65536 || !valid_utf8(f.value)))
            return fail(400, "err_bad_form", "field \"" + f.name + "\" is not UTF-8 text of at most 64 KiB");
    }
    const std::string* fn = form.text("function");
    if (!fn || fn->empty()) return fail(400, "err_bad_form", "the form has no \"function\" field");
    const std::string& a = *fn;
    try {
        if (a == "get_list_currency") return get_list_currency(form);
        if (a == "load_ads") return load_ads(form);
        if (a == "list_country") return list_country(form);
        if (a == "download_lang") return download_lang(form, false);
        // Both requests share one handler; the flag only changes which members carry the
        // language's name and key.
        if (a == "dowwnload_lang_by_key") return download_lang(form, true);
        if (a == "login") return login(form);
        if (a == "get_password") return get_password(form);
        if (a == "show_register") return show_register(form);
        if (a == "register") return do_register(form);
        if (a == "update_account") return update_account(form);
        if (a == "change_password") return change_password(form);
        if (a == "get_user_by_id") return get_user_by_id(form);
        if (a == "get_rate") return get_rate(form);
        if (a == "submit_rate") return submit_rate(form);
        if (a == "list_share") return list_share(form);
        if (a == "list_app_bramik") return list_app_bramik(form);
        if (a == "list_music_game") return list_music_game(form);
        if (a == "echo_form") return echo_form(form);
    } catch (const PasswordBusy& e) {
        // This clause stands before the general one because the first matching clause runs: a busy
        // password hasher is reported as a temporary 503, not as an internal error.
        return fail(503, "err_server_busy", e.what());
    } catch (const std::exception& e) {
        return fail(500, "err_internal", e.what());
    }
    // The cut at 64 bytes can split a UTF-8 character; json writes the broken end as a replacement
    // character instead of throwing.
    return fail(400, "err_unknown_action", "unknown action \"" + a.substr(0, 64) + "\"");
}

// ----------------------------------------------------------------------------------------------- lists

Answer Actions::get_list_currency(const Form& f) {
    const std::string q = search_of(f);
    Json arr = Json::array();
    for (const Currency& c : fx_.currencies) {
        // Code and name ignore ASCII case, while the symbol must contain the search text byte for
        // byte.
        if (!q.empty() && !contains_ci(c.code, q) && !contains_ci(c.name, q) && c.symbol.find(q) == std::string::npos)
            continue;
        arr.push_back({{"code", c.code}, {"symbol", c.symbol}, {"name", c.name}});
    }
    return json(arr);
}

std::string Actions::store_url(const MakerApp& app, std::string_view store) const {
    // Falls back in steps: the link template of the requested store, then that of "bramik_store",
    // then the app's page on the site. Only the templates have placeholders to fill.
    auto it = fx_.store_links.find(std::string(store));
    if (it == fx_.store_links.end()) it = fx_.store_links.find("bramik_store");
    if (it == fx_.store_links.end()) return fx_.site + "/app/" + app.id;
    std::string url = it->second;
    for (const auto& [ph, val] : {std::pair<std::string, std::string>{"{package}", app.package}, {"{id}", app.id}}) {
        // The search resumes behind the inserted value, so a value that contains the placeholder
        // cannot loop forever. With "x?id={package}" and the package "a.b", the match is at 5 and
        // the next search starts at 8.
        for (size_t p = url.find(ph); p != std::string::npos; p = url.find(ph, p + val.size()))
            url.replace(p, ph.size(), val);
    }
    return url;
}

Answer Actions::load_ads(const Form& f) {
    // Each call takes the next number in one atomic step, so requests running at once still
    // advance the rotation one by one. With three promoted apps the calls give 0, 1, 2, 0. The
    // promoted list must not be empty, and each id in it must name a known app.
    const unsigned n = next_promoted_.fetch_add(1);
    const MakerApp& app = *fx_.app(fx_.promoted[n % fx_.promoted.size()]);
    const std::string lang = f.text_or("lang", "en");
    // Stays empty when the app has a tip neither in the requested language nor in English.
    std::string tip;
    if (auto it = app.tip.find(lang); it != app.tip.end()) {
        tip = it->second;
    } else if (auto en = app.tip.find("en"); en != app.tip.end()) {
        tip = en->second;
    }
    return json(Json{{"id", app.id},
                     {"name", app.name},
                     {"tip", tip},
                     {"url", store_url(app, f.text_or("store", ""))},
                     {"icon", media_url(app.icon)}});
}

Answer Actions::list_country(const Form& f) {
    // Used only to mark the row in use: "sel" is "1" for the language with this key, and no row is
    // marked when the key is unknown.
    const std::string current = f.text_or("lang", "en");
    const std::string q = search_of(f);
    Json arr = Json::array();
    for (const Language& l : fx_.languages) {
        if (!q.empty() && !contains_ci(l.name, q) && !contains_ci(l.key, q)) continue;
        arr.push_back(
            {{"name", l.name}, {"key", l.key}, {"sel", l.key == current ? "1" : "0"}, {"icon", media_url(l.icon)}});
    }
    return json(arr);
}

Answer Actions::download_lang(const Form& f, bool by_key) {
    const std::string* key = f.text("key");
    if (!key || key->empty()) return fail(400, "err_field_invalid", "\"key\" is missing");
    const Language* l = fx_.language(*key);
    if (!l) return fail(404, "err_lang_unknown", "no language \"" + key->substr(0, 16) + "\"");
    Json j;
    if (by_key) {
        j["lang_key"] = l->name;  // the app keeps this as the name of the language in force
        j["key"] = l->key;
    } else {
        j["key"] = l->key;
        j["name"] = l->name;
    }
    // The two text tables are sent as strings that hold JSON, so the client has to parse them a
    // second time after reading the answer.
    j["lang_framework"] = l->framework.dump();
    j["lang_app"] = l->app.dump();
    j["lang_icon"] = media_url(l->icon);
    return json(j);
}

Answer Actions::list_share(const Form&) {
    Json arr = Json::array();
    for (const ShareTarget& t : fx_.share) arr.push_back({{"name", t.name}, {"icon", media_url(t.icon)}, {"url", t.url}});
    return json(arr);
}

Answer Actions::list_app_bramik(const Form& f) {
    const std::string store = f.text_or("store", "");
    const std::string q = search_of(f);
    Json arr = Json::array();
    for (const MakerApp& a : fx_.apps) {
        if (!q.empty() && !contains_ci(a.name, q)) continue;
        // "url" follows the requested store, while "link_bramik_app" is the app's page on the site
        // whatever the store.
        arr.push_back({{"name", a.name},
                       {"url", store_url(a, store)},
                       {"icon", media_url(a.icon)},
                       {"link_bramik_app", fx_.site + "/app/" + a.id}});
    }
    return json(arr);
}

Answer Actions::list_music_game(const Form& f) {
    const std::string q = search_of(f);
    Json arr = Json::array();
    for (const Track& t : fx_.music) {
        if (!q.empty() && !contains_ci(t.name, q)) continue;
        arr.push_back({{"name", t.name}, {"id", t.id}, {"link", media_url(t.file)}});
    }
    return json(arr);
}

Answer Actions::echo_form(const Form& f) {
    Json fields = Json::array(), files = Json::array();
    for (const FormField& x : f.fields) {
        if (x.is_file) {
            // Only the size of a file is reported; its bytes may not be text and are not sent
            // back.
            files.push_back({{"name", x.name},
                             {"filename", x.filename},
                             {"content_type", x.content_type},
                             {"size", x.value.size()}});
        } else {
            // Name and value go out as a pair in an array, because an object would lose repeated
            // names, such as the search panel's extra "search" fields.
            fields.push_back(Json::array({x.name, x.value}));
        }
    }
    return json(Json{{"kind", f.kind}, {"fields", fields}, {"files", files}});
}

// -------------------------------------------------------------------------------------------- accounts

Actions::Json Actions::field_record(const AccountField& f, const std::string& val) const {
    Json r{{"id_name", f.id_name}, {"title", f.title}, {"title_en", f.title_en}, {"val", val},
           {"type_update", f.type_update}};
    // For a field with options, "val" is an index into them written as text. Options and icon are
    // left out entirely when the field has none.
    if (!f.options.empty()) {
        r["val_update"] = f.options;
        r["val_update_en"] = f.options_en;
    }
    if (!f.icon.empty()) r["icon"] = media_url(f.icon);
    return r;
}

Actions::Json Actions::user_record(const User& u, bool own) const {
    Json j;
    j["error"] = "0";
    j["user_id"] = std::to_string(u.id);
    // Never the hash: the app only needs to know that the account has a password.
    if (own) j["user_password"] = u.pw_hash.empty() ? "" : "1";
    j["user_lang"] = u.user_lang;
    j["avatar"] = avatar_url(u);
    Json info = Json::array();
    for (const AccountField& f : fx_.account_fields) {
        // A field off the profile is shown to nobody through this record; one that is not public
        // is shown only when own is true. Callers must therefore settle own from the session
        // before calling.
        if (!f.on_profile || (!own && !f.is_public)) continue;
        std::string val;
        if (f.id_name == "username") {
            val = u.username;
        } else if (auto it = u.profile.find(f.id_name); it != u.profile.end()) {
            val = it->second;
        } else {
            continue;  // password fields have no value to show
        }
        info.push_back(field_record(f, val));
    }
    j["list_info"] = info;
    return j;
}

// Returns an empty text when the value is acceptable, otherwise the error key. v may be trimmed in
// place, so the caller must store v as it is after the call, not the text the form sent.
std::string Actions::check_field(const std::string& id, std::string& v) const {
    if (id == "username") {
        v = trim(v);
        const size_t n = utf8_length(v);
        // A login names a user name or an e-mail address: a user name with an "@" could be someone
        // else's address and take over their login and lost password.
        return n < 3 || n > 64 || has_control(v) || v.find('@') != std::string::npos ? "err_username_invalid" : "";
    }
    // Passwords are not trimmed, since spaces can be part of them. The minimum is six characters,
    // but the maximum is 512 bytes, which bounds the input to the hasher.
    if (id == "password" || id == "password_re") {
        if (utf8_length(v) < 6) return "err_password_short";
        return v.size() > 512 ? "err_password_long" : "";
    }
    // An empty address is accepted because the field is optional; the same holds for the phone
    // number and the choice below.
    if (id == "email") {
        v = trim(v);
        return v.empty() || valid_email(v) ? "" : "err_email_invalid";
    }
    if (id == "sdt") {
        v = trim(v);
        return v.empty() || valid_phone(v) ? "" : "err_phone_invalid";
    }
    if (id == "sex") {
        const AccountField* f = fx_.field("sex");
        if (v.empty()) return "";
        const auto i = parse_int(v);
        // With three options the accepted values are 0, 1 and 2. A missing field definition
        // refuses every number, because there is no list to check it against.
        return i && *i >= 0 && f && static_cast<size_t>(*i) < f->options.size() ? "" : "err_choice_invalid";
    }
    if (id == "name") return plain_text(v, 100) ? "" : "err_text_invalid";
    if (id == "address") return plain_text(v, 300) ? "" : "err_text_invalid";
    if (id == "status") return plain_text(v, 300, "\n") ? "" : "err_text_invalid";
    // Any other id is refused, so a field newly added to the registration form or the profile
    // columns needs its own branch here before a value for it can be saved.
    return "err_field_invalid";
}

bool Actions::password_matches(const User& u, std::string_view password) const {
    if (password_verify(u.pw_hash, password)) return true;
    // The temporary password is a second way in beside the account's own. Presence and expiry are
    // tested first, so the costly verification runs only for one that can still count.
    return !u.temp_hash.empty() && u.temp_expires > now_seconds() && password_verify(u.temp_hash, password);
}

Answer Actions::login(const Form& f) {
    const std::string name = trim(f.text_or("login_username", ""));
    const std::string pw = f.text_or("login_password", "");
    if (name.empty() || pw.empty()) return account_error("err_login_missing");
    // The session is kept per device: without an id every later request without one would be this user.
    const std::string device = f.text_or("id_device", "");
    // The id is trimmed for this test only; the session is stored under the text as it was sent.
    if (trim(device).empty()) return account_error("err_device_missing");
    const auto u = store_.user_by_login(name);
    if (!u) {
        // The result is ignored on purpose: the call spends the time a known name would take, and
        // the answer below is the same as for a wrong password, so neither tells whether the
        // account exists.
        password_verify(dummy_hash_, pw);
        return account_error("err_login_failed");
    }
    if (!password_matches(*u, pw)) return account_error("err_login_failed");
    // From here on this device counts as signed in for this user, so it must come after the
    // password check.
    store_.add_session(u->id, device);
    Json j = user_record(*u, true);
    const Json m = message(true, "msg_login_success");
    j["msg"] = m["msg"];
    j["msg_en"] = m["msg_en"];
    return json(j);
}

Answer Actions::get_password(const Form& f) {
    const std::string info = trim(f.text_or("inp_info", ""));
    if (info.empty()) return account_error("err_lost_password_missing");
    // check_field lets no user name or address this long or with control characters into an
    // account, so the answer is the one for an unknown account and the store is not asked.
    if (!plain_text(info, 254)) return account_error("err_account_not_found");
    const auto u = store_.user_by_login(info);
    if (!u) return account_error("err_account_not_found");
    // A fresh temporary password, kept only as a hash; the account's own password stays valid meanwhile,
    // so asking for someone else's account cannot lock them out.
    const std::string temp = random_password(10);
    const std::string hash = password_hash(temp);
    // An empty hash means that hashing failed. Stopping here keeps it out of the store, where an
    // empty temporary hash reads as no temporary password.
    if (hash.empty()) return fail(500, "err_internal", "hashing failed");
    store_.set_temp_password(u->id, hash, now_seconds() + kTempPasswordSeconds);
    Json j = message(true, "msg_temp_password");
    j["password"] = temp;
    return json(j);
}

Answer Actions::show_register(const Form&) {
    Json info = Json::array();
    for (const AccountField& fld : fx_.account_fields)
        if (fld.on_register) info.push_back(field_record(fld, fld.options.empty() ? "" : "0"));
    return json(Json{{"error", "0"}, {"list_info", info}});
}

Answer Actions::do_register(const Form& f) {
    User u;
    std::string password;
    // Stays null when the form has no repeat field, which skips the comparison after the loop.
    const std::string* password_re = nullptr;
    std::string re_value;
    for (const AccountField& fld : fx_.account_fields) {
        if (!fld.on_register) continue;
        const std::string* given = f.text(fld.id_name);
        std::string v = given ? *given : std::string();
        if (fld.id_name == "password_re") {
            if (!given) continue;  // an older form without the repeat row
            re_value = v;
            password_re = &re_value;
            continue;
        }
        // A missing field is checked as an empty text, so the user name and password are in effect
        // required while the optional fields pass.
        if (const std::string why = check_field(fld.id_name, v); !why.empty()) return account_error(why);
        if (fld.id_name == "username") {
            u.username = v;
        } else if (fld.id_name == "password") {
            password = v;
        } else {
            u.profile[fld.id_name] = v;
        }
    }
    // Compared only after the loop, because the fixtures decide whether the password or its repeat
    // comes first.
    if (password_re && *password_re != password) return account_error("err_password_mismatch");
    if (store_.username_taken(u.username)) return account_error("err_username_taken");
    // The 0 stands for no account to leave out of the search; update_account passes the user's own
    // id there, so keeping one's address is not a clash.
    if (store_.email_taken(u.profile["email"], 0)) return account_error("err_email_taken");
    const std::string lang = f.text_or("lang", "en");
    u.user_lang = fx_.language(lang) ? lang : fx_.languages.front().key;
    u.pw_hash = password_hash(password);
    if (u.pw_hash.empty()) return fail(500, "err_internal", "hashing failed");
    // The insert can still fail after the check above, for instance when another registration
    // takes the name in between, so its result is reported as a taken name.
    if (!store_.create_user(u)) return account_error("err_username_taken");
    return json(message(true, "msg_register_success"));
}

Answer Actions::update_account(const Form& f) {
    const auto id = parse_user_id(f.text("user_id"));
    if (!id) return account_error("err_user_not_found");
    const auto u = store_.user_by_id(*id);
    if (!u) return account_error("err_user_not_found");
    if (!store_.has_session(u->id, f.text_or("id_device", ""))) return account_error("err_not_logged_in");

    std::map<std::string, std::string> changes;
    // Going through the store's own columns, not the form's fields, means that a form cannot name
    // any other column to change.
    for (const char* col : Store::kProfileColumns) {
        const AccountField* fld = fx_.field(col);
        const std::string* given = f.text(col);
        // A field the form leaves out keeps its stored value, while one sent empty is a change
        // like any other.
        if (!fld || !fld->on_profile || !given) continue;
        std::string v = *given;
        if (const std::string why = check_field(col, v); !why.empty()) return account_error(why);
        changes[col] = v;
    }
    if (auto it = changes.find("email"); it != changes.end() && store_.email_taken(it->second, u->id))
        return account_error("err_email_taken");
    // The picture is decoded before the first write, so a bad one leaves the whole account as it
    // was.
    std::optional<Picture> picture;
    const FormField* avatar = f.file("avatar");
    if (avatar) {
        if (avatar->value.size() > kAvatarMaxBytes) return account_error("err_avatar_invalid");
        picture = reencode_picture(avatar->value);
        if (!picture) return account_error("err_avatar_invalid");
    }
    std::string lang = f.text_or("user_lang", "");
    // An unknown language is not an error: the null pointer passed below tells the store to leave
    // the language alone.
    const bool lang_ok = !lang.empty() && fx_.language(lang);

    store_.update_profile(u->id, changes, lang_ok ? &lang : nullptr);
    if (picture) store_.set_avatar(u->id, picture->bytes, picture->type);
    // Read again from the store, because u still holds the values from before the update.
    Json j = user_record(*store_.user_by_id(u->id), true);
    const Json m = message(true, "msg_update_success");
    j["msg"] = m["msg"];
    j["msg_en"] = m["msg_en"];
    return json(j);
}

Answer Actions::change_password(const Form& f) {
    const auto id = parse_user_id(f.text("user_id"));
    if (!id) return account_error("err_user_not_found");
    const auto u = store_.user_by_id(*id);
    if (!u) return account_error("err_user_not_found");
    if (!store_.has_session(u->id, f.text_or("id_device", ""))) return account_error("err_not_logged_in");
    // An account without a password has no current one to confirm. password_matches also accepts a
    // valid temporary password, which is how a lost password gets replaced.
    if (!u->pw_hash.empty() && !password_matches(*u, f.text_or("password", "")))
        return account_error("err_password_wrong");
    std::string pw = f.text_or("password_new", "");
    if (const std::string why = check_field("password", pw); !why.empty()) return account_error(why);
    // A missing repeat field reads as an empty text and so counts as a mismatch, unlike in
    // do_register.
    if (pw != f.text_or("password_re_new", "")) return account_error("err_password_mismatch");
    const std::string hash = password_hash(pw);
    if (hash.empty()) return fail(500, "err_internal", "hashing failed");
    store_.set_password(u->id, hash);
    return json(message(true, "msg_password_changed"));
}

Answer Actions::get_user_by_id(const Form& f) {
    const auto id = parse_user_id(f.text("user_id"));
    if (!id) return fail(400, "err_field_invalid", "\"user_id\" must be a positive whole number");
    const auto u = store_.user_by_id(*id);
    if (!u) return fail(404, "err_user_not_found");
    // Contact details only for the account's own signed-in device; others see the public fields.
    const bool own = store_.has_session(u->id, f.text_or("id_device", ""));
    return json(user_record(*u, own));
}

// ---------------------------------------------------------------------------------------------- ratings

Answer Actions::get_rate(const Form& f) {
    const auto id = parse_user_id(f.text("user_id"));
    const std::string app = f.text_or("app_id", "");
    if (!id || !valid_app_id(app)) return fail(400, "err_field_invalid", "\"user_id\" or \"app_id\" is not valid");
    Json j = Json::object();
    // Without a session the answer is the same empty object as for a user who has not rated the
    // app.
    if (!store_.has_session(*id, f.text_or("id_device", ""))) return json(j);
    if (const auto r = store_.rating(*id, app)) {
        j["comment"] = r->comment;
        // A stored 0 means a comment without stars, so "star" is left out. Otherwise it counts
        // from 1: a rating submitted as 3 comes back as "4".
        if (r->star > 0) j["star"] = std::to_string(r->star);
    }
    return json(j);
}

Answer Actions::submit_rate(const Form& f) {
    const auto id = parse_user_id(f.text("user_id"));
    const std::string app = f.text_or("app_id", "");
    const auto star = parse_int(f.text_or("star_feedback", ""));
    const std::string review = f.text_or("inp_review", "");
    // -1 is the form's value for no star chosen. A missing or malformed star field gives no number
    // at all and is refused here.
    if (!id || !valid_app_id(app) || !star || *star < -1 || *star >= kMaxStars || !plain_text(review, 2000, "\n\r\t"))
        return fail(400, "err_field_invalid", "\"user_id\", \"app_id\", \"star_feedback\" or \"inp_review\" is not valid");
    // Feedback needs a star or a comment; a comment of blanks alone does not count.
    if (*star == -1 && trim(review).empty()) return fail(400, "err_rate_empty");
    if (!store_.user_by_id(*id)) return fail(404, "err_user_not_found");
    // Failing with an error status keeps the app from thanking for feedback that was not kept.
    if (!store_.has_session(*id, f.text_or("id_device", ""))) return fail(403, "err_not_logged_in");
    // Shifts the form's range of -1 to 9 to the stored range of 0 to 10, so that 0 is free to mean
    // no stars.
    store_.save_rating(*id, app, static_cast<int>(*star) + 1, review);
    return json(message(true, "rate_thanks"));
}

}  // namespace devserver
