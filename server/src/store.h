#pragma once
// Accounts, login sessions and ratings in the server's own SQLite file. Every statement is prepared with
// bound parameters; one connection, used under a lock, since requests arrive on several threads.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace devserver {

struct User {
    int64_t id = 0;
    std::string username;
    std::string pw_hash;
    std::string temp_hash;     // hash of a temporary password handed out for a lost one; empty when none
    int64_t temp_expires = 0;  // unix seconds
    std::string user_lang;
    std::map<std::string, std::string> profile;  // name, email, sdt, address, sex, status
    int64_t avatar_rev = 0;                      // 0: no avatar
};

struct Rating {
    int star = 0;  // number of stars, 0 for none
    std::string comment;
};

class Store {
public:
    // Opens (or creates) the database file; throws std::runtime_error with SQLite's reason.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    static const char* const kProfileColumns[6];

    std::optional<User> user_by_id(int64_t id);
    // By e-mail address when the text holds an "@", else by user name; both compared without regard to
    // ASCII case.
    std::optional<User> user_by_login(std::string_view login);
    bool username_taken(std::string_view username);
    bool email_taken(std::string_view email, int64_t except_id);
    // The new id, or none when the user name is taken.
    std::optional<int64_t> create_user(const User& u);
    void update_profile(int64_t id, const std::map<std::string, std::string>& changes, const std::string* user_lang);
    void set_avatar(int64_t id, const std::string& bytes, const std::string& type);
    // The avatar's bytes and content type, when the user has one.
    std::optional<std::pair<std::string, std::string>> avatar(int64_t id);
    // A new password ends every session and any temporary password.
    void set_password(int64_t id, const std::string& hash);
    void set_temp_password(int64_t id, const std::string& hash, int64_t expires);
    void add_session(int64_t id, std::string_view device);
    bool has_session(int64_t id, std::string_view device);
    void save_rating(int64_t user, std::string_view app, int star, std::string_view comment);
    std::optional<Rating> rating(int64_t user, std::string_view app);

private:
    class Stmt;
    void exec(const char* sql);
    User read_user(Stmt& st);

    sqlite3* db_ = nullptr;
    std::mutex mu_;
};

}  // namespace devserver
