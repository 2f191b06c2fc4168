#pragma once
// The action endpoint: one posted form in, one answer out. Knows every action of the app's server channel.
#include <atomic>
#include <string>
#include <string_view>

#include "fixtures.h"
#include "form.h"
#include "store.h"

namespace devserver {

struct Answer {
    int status = 200;
    std::string body;
    std::string content_type = "application/json; charset=utf-8";
};

class Actions {
public:
    // `public_url` is the base the answers' links start with (icons, audio, avatars), without a trailing "/".
    Actions(const Fixtures& fixtures, Store& store, std::string public_url);

    Answer handle(const Form& form);

    // Message keys the server answers with; each must be in the English framework pack.
    static const std::vector<std::string>& message_keys();
    // The English text of a pack key: the English framework pack, then the app pack, else the key.
    std::string english(std::string_view key) const;

    std::string media_url(std::string_view name) const;
    std::string avatar_url(const User& u) const;

private:
    using Json = nlohmann::ordered_json;

    Answer json(const Json& j, int status = 200) const;
    Json message(bool ok, std::string_view key) const;
    Answer fail(int status, std::string_view key, std::string_view detail = {}) const;
    Answer account_error(std::string_view key) const { return json(message(false, key)); }

    Json user_record(const User& u, bool own) const;
    Json field_record(const AccountField& f, const std::string& val) const;
    // Checks one account field's value; the message key of what is wrong, or empty when it is fine.
    std::string check_field(const std::string& id_name, std::string& value) const;
    bool password_matches(const User& u, std::string_view password) const;
    std::string store_url(const MakerApp& app, std::string_view store) const;
    static std::string search_of(const Form& form);

    Answer get_list_currency(const Form& f);
    Answer load_ads(const Form& f);
    Answer list_country(const Form& f);
    Answer download_lang(const Form& f, bool by_key);
    Answer login(const Form& f);
    Answer get_password(const Form& f);
    Answer show_register(const Form& f);
    Answer do_register(const Form& f);
    Answer update_account(const Form& f);
    Answer change_password(const Form& f);
    Answer get_user_by_id(const Form& f);
    Answer get_rate(const Form& f);
    Answer submit_rate(const Form& f);
    Answer list_share(const Form& f);
    Answer list_app_bramik(const Form& f);
    Answer list_music_game(const Form& f);
    Answer echo_form(const Form& f);

    const Fixtures& fx_;
    Store& store_;
    std::string public_url_;
    std::string dummy_hash_;  // verified against when no account matches, so both paths cost the same
    std::atomic<unsigned> next_promoted_{0};
};

}  // namespace devserver
