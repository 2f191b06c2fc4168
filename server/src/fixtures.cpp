/*
 * Turns a fixture folder into one checked Fixtures value, reading each JSON file whole and
 * stopping at the first fault with an exception. The helpers in the unnamed namespace check the
 * shape of single members, and load calls them entry by entry while it fills its lists. Media
 * files that entries name must exist on disk at that moment. The lookups at the end scan those
 * lists in order; load also uses them on its half-filled result to find duplicates and dangling
 * references, so the order of its steps matters.
 */
#include "fixtures.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace devserver {

using nlohmann::ordered_json;

namespace {

ordered_json read_json(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    // The parser's own message knows only a position in the text, so it is caught and thrown again
    // with the file's path in front.
    try {
        return ordered_json::parse(ss.str());
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": not JSON: " + e.what());
    }
}

// Being noreturn, this lets the checks below use a value right after the test that guards it, with
// no else branch.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

std::string need_text(const ordered_json& o, const char* member, const std::filesystem::path& file,
                      const std::string& where, bool allow_empty = false) {
    // The tests run left to right and must stay in front of the indexing: reading an absent key
    // from a const json object is undefined, not an exception.
    if (!o.is_object() || !o.contains(member) || !o[member].is_string())
        fail(file, where + ": \"" + member + "\" must be a text");
    std::string v = o[member].get<std::string>();
    if (v.empty() && !allow_empty) fail(file, where + ": \"" + member + "\" is empty");
    return v;
}

// A member of the wrong type counts as absent here, so a number given as a currency's "name"
// yields an empty text and no error.
std::string opt_text(const ordered_json& o, const char* member) {
    return o.contains(member) && o[member].is_string() ? o[member].get<std::string>() : std::string();
}

// Hands back the same reference it was given so that it can sit inside a range-for; the array must
// therefore outlive the loop, which is why callers keep the parsed file in a local.
const ordered_json& need_array(const ordered_json& j, const std::filesystem::path& file, const char* what) {
    if (!j.is_array()) fail(file, std::string(what) + " must be an array");
    return j;
}

// Accepts an empty object, but one value that is not a text rejects the whole map. Callers can
// then call get<std::string>() on the values without checking again. The result is a copy that
// keeps the file's key order.
ordered_json text_map(const ordered_json& o, const char* member, const std::filesystem::path& file) {
    if (!o.contains(member) || !o[member].is_object()) fail(file, std::string("\"") + member + "\" must be an object");
    for (const auto& [k, v] : o[member].items())
        if (!v.is_string()) fail(file, std::string(member) + "." + k + " must be a text");
    return o[member];
}

// Media names stay inside the media folder: no separators, no parent references.
void check_media_name(const std::string& name, const std::filesystem::path& file, const std::string& where) {
    // The leading-dot test is what stops "..", which holds no separator; it also refuses hidden
    // files such as ".x".
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.starts_with('.'))
        fail(file, where + ": media name \"" + name + "\" must be a plain file name");
}

}  // namespace

Fixtures Fixtures::load(const std::filesystem::path& dir) {
    Fixtures fx;
    fx.dir = dir;
    const auto media = dir / "media";
    // The name is checked before it is joined to the media folder, so the existence test does not
    // look outside that folder.
    auto media_exists = [&](const std::string& name, const std::filesystem::path& file, const std::string& where) {
        check_media_name(name, file, where);
        if (!std::filesystem::exists(media / name)) fail(file, where + ": media file " + name + " is missing");
    };

    {
        const auto file = dir / "currencies.json";
        const ordered_json j = read_json(file);
        std::set<std::string> seen;
        for (const auto& e : need_array(j, file, "the file")) {
            Currency c{need_text(e, "code", file, "an entry"), need_text(e, "symbol", file, "an entry"),
                       opt_text(e, "name")};
            // insert reports false in its second member when the code is already in the set, so
            // the test and the registration are one step.
            if (!seen.insert(c.code).second) fail(file, "code " + c.code + " is listed twice");
            fx.currencies.push_back(std::move(c));
        }
    }
    {
        const auto index_file = dir / "lang" / "index.json";
        const ordered_json index = read_json(index_file);
        for (const auto& k : need_array(index, index_file, "the file")) {
            if (!k.is_string()) fail(index_file, "every entry must be a language key");
            const std::string key = k.get<std::string>();
            // The key becomes a file name two lines down, so dots and slashes must not get
            // through. "pt-br" passes, while "pt-BR" fails on its capitals and a key of 17
            // characters on its length.
            if (key.empty() || key.size() > 16 || key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_-") != std::string::npos)
                fail(index_file, "language key \"" + key + "\" must be lower-case letters");
            const auto file = dir / "lang" / (key + ".json");
            const ordered_json j = read_json(file);
            Language l;
            l.key = need_text(j, "key", file, "the pack");
            // A pack repeats its own key, which catches a file copied to a new name without being
            // edited.
            if (l.key != key) fail(file, "\"key\" must be " + key);
            l.name = need_text(j, "name", file, "the pack");
            l.icon = need_text(j, "icon", file, "the pack");
            media_exists(l.icon, file, "the pack");
            l.framework = text_map(j, "framework", file);
            l.app = text_map(j, "app", file);
            // Packs are appended in index order, and the first one serves as the fallback, so
            // reordering index.json changes the fallback language.
            fx.languages.push_back(std::move(l));
        }
        if (fx.languages.empty()) fail(index_file, "lists no language");
    }
    {
        const auto file = dir / "share.json";
        const ordered_json j = read_json(file);
        for (const auto& e : need_array(j, file, "the file")) {
            ShareTarget t{need_text(e, "name", file, "an entry"), need_text(e, "icon", file, "an entry"),
                          need_text(e, "url", file, "an entry")};
            media_exists(t.icon, file, t.name);
            fx.share.push_back(std::move(t));
        }
    }
    {
        const auto file = dir / "apps.json";
        const ordered_json j = read_json(file);
        fx.site = need_text(j, "site", file, "the file");
        const ordered_json links = text_map(j, "store_links", file);
        for (const auto& [store, tmpl] : links.items()) fx.store_links[store] = tmpl.get<std::string>();
        // Tested apart from need_array because j is const and indexing it without the key would be
        // undefined.
        if (!j.contains("apps")) fail(file, "\"apps\" is missing");
        for (const auto& e : need_array(j["apps"], file, "\"apps\"")) {
            MakerApp a{need_text(e, "id", file, "an app"), need_text(e, "name", file, "an app"),
                       need_text(e, "package", file, "an app"), need_text(e, "icon", file, "an app"), {}};
            media_exists(a.icon, file, a.id);
            // The tip is optional, but once present it must be an object of texts; an app without
            // one keeps the empty map.
            if (e.contains("tip")) {
                const ordered_json tips = text_map(e, "tip", file);
                for (const auto& [lang, text] : tips.items()) a.tip[lang] = text.get<std::string>();
            }
            // Looks only at the apps stored so far, so it has to run before the push_back; after
            // it, every app would find itself.
            if (fx.app(a.id)) fail(file, "app id " + a.id + " is listed twice");
            fx.apps.push_back(std::move(a));
        }
        if (!j.contains("promoted")) fail(file, "\"promoted\" is missing");
        for (const auto& p : need_array(j["promoted"], file, "\"promoted\"")) {
            // Works only because the apps are already loaded above. The type test comes first,
            // since get<std::string>() throws on a value that is not a text. An id listed twice is
            // accepted and stays in the list twice.
            if (!p.is_string() || !fx.app(p.get<std::string>())) fail(file, "\"promoted\" names an app that is not listed");
            fx.promoted.push_back(p.get<std::string>());
        }
        if (fx.promoted.empty()) fail(file, "\"promoted\" is empty");
    }
    {
        const auto file = dir / "music.json";
        const ordered_json j = read_json(file);
        for (const auto& e : need_array(j, file, "the file")) {
            Track t{need_text(e, "id", file, "a track"), need_text(e, "name", file, "a track"),
                    need_text(e, "file", file, "a track")};
            media_exists(t.file, file, t.id);
            fx.music.push_back(std::move(t));
        }
    }
    {
        const auto file = dir / "account_fields.json";
        const ordered_json j = read_json(file);
        // The data file can choose, order and title fields, but cannot introduce one outside this
        // set; a new field has to be added here too.
        static const std::set<std::string> known = {"username", "password", "password_re", "name", "email",
                                                    "sdt",      "address",  "sex",         "status"};
        for (const auto& e : need_array(j, file, "the file")) {
            AccountField f;
            f.id_name = need_text(e, "id_name", file, "a field");
            if (!known.contains(f.id_name)) fail(file, "field " + f.id_name + " is not one the server keeps");
            f.title = need_text(e, "title", file, f.id_name);
            f.title_en = need_text(e, "title_en", file, f.id_name);
            f.type_update = need_text(e, "type_update", file, f.id_name);
            f.icon = opt_text(e, "icon");
            if (!f.icon.empty()) media_exists(f.icon, file, f.id_name);
            // The three flags default to false, so a field that sets none of them is on neither
            // the form nor the profile and is not public.
            f.on_register = e.value("register", false);
            f.on_profile = e.value("profile", false);
            f.is_public = e.value("public", false);
            if (e.contains("options")) {
                for (const auto& o : need_array(e["options"], file, "\"options\"")) {
                    // Both lists grow together, so options[i] and options_en[i] are always the
                    // same choice; an option lacking either text stops the load.
                    f.options.push_back(need_text(o, "key", file, f.id_name));
                    f.options_en.push_back(need_text(o, "en", file, f.id_name));
                }
            }
            if (f.id_name == "sex" && f.options.empty()) fail(file, "the field sex needs its options");
            if (fx.field(f.id_name)) fail(file, "field " + f.id_name + " is listed twice");
            fx.account_fields.push_back(std::move(f));
        }
        // Runs after the loop because the fields may come in any order.
        for (const char* must : {"username", "password"})
            if (!fx.field(must)) fail(file, std::string("the field ") + must + " is required");
    }
    return fx;
}

// Returns a pointer into the vector, or null when no key is equal; the match is exact and
// case-sensitive. The pointer holds only while the vector is unchanged, so load tests such results
// for null and does not keep them across a push_back.
const Language* Fixtures::language(std::string_view key) const {
    for (const Language& l : languages)
        if (l.key == key) return &l;
    return nullptr;
}

const MakerApp* Fixtures::app(std::string_view id) const {
    for (const MakerApp& a : apps)
        if (a.id == id) return &a;
    return nullptr;
}

const AccountField* Fixtures::field(std::string_view id_name) const {
    for (const AccountField& f : account_fields)
        if (f.id_name == id_name) return &f;
    return nullptr;
}

}  // namespace devserver
