#pragma once
// The server's read-only data, loaded once from the JSON files of the fixture folder (a person edits those,
// not this code). Loading checks every file's shape and names the file and entry at fault.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace devserver {

struct Currency {
    std::string code, symbol, name;
};

struct Language {
    std::string key, name, icon;
    nlohmann::ordered_json framework;  // key -> text
    nlohmann::ordered_json app;        // key -> text
};

struct ShareTarget {
    std::string name, icon, url;
};

struct MakerApp {
    std::string id, name, package, icon;
    std::map<std::string, std::string> tip;  // language key -> short description
};

struct Track {
    std::string id, name, file;
};

// One field of an account: how it is titled and shown, and where it appears.
struct AccountField {
    std::string id_name, title, title_en, type_update, icon;
    std::vector<std::string> options, options_en;  // choice fields only
    bool on_register = false;  // part of the registration form
    bool on_profile = false;   // part of the user record
    bool is_public = false;    // shown to other users too
};

struct Fixtures {
    std::filesystem::path dir;
    std::vector<Currency> currencies;
    std::vector<Language> languages;  // in list order; the first is the fallback
    std::vector<ShareTarget> share;
    std::string site;                                 // the maker's web site, for app pages
    std::map<std::string, std::string> store_links;   // store name -> template with {package}
    std::vector<MakerApp> apps;
    std::vector<std::string> promoted;  // ids of apps that the promotion panel shows, in turn
    std::vector<Track> music;
    std::vector<AccountField> account_fields;

    // Throws std::runtime_error naming the file and entry that is wrong.
    static Fixtures load(const std::filesystem::path& dir);

    const Language* language(std::string_view key) const;
    const MakerApp* app(std::string_view id) const;
    const AccountField* field(std::string_view id_name) const;
    std::filesystem::path media_dir() const { return dir / "media"; }
};

}  // namespace devserver
