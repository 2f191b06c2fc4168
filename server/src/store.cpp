/*
 * Keeps accounts, sessions and ratings in one SQLite file, through a single connection shared by
 * all threads. Each public method takes mu_, prepares a Stmt, binds its values and steps it, so
 * calls run one after another and a statement is finalized before the lock is released. Changes
 * that need several statements run between BEGIN and COMMIT and are rolled back on an exception.
 * Failures of SQLite surface as std::runtime_error, while "no such row" is an empty optional or
 * false.
 */
#include "store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace devserver {

// These names serve both as SQL column names and as the keys of a user's profile map. Their order
// must match kUserColumns and the INSERT in create_user, which address the columns by position.
const char* const Store::kProfileColumns[6] = {"name", "email", "sdt", "address", "sex", "status"};

namespace {
int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// A prepared statement; texts and blobs are bound, never spliced into the SQL.
class Store::Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        // When preparing fails SQLite leaves st_ null, so there is nothing to finalize although
        // the destructor will not run.
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQL prepare failed: ") + sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite copy the
    // bytes, so the caller's text may go away before step.
    Stmt& bind(int i, std::string_view v) {
        check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& bind(int i, int64_t v) {
        check(sqlite3_bind_int64(st_, i, v));
        return *this;
    }
    Stmt& bind_blob(int i, const std::string& v) {
        check(sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
    }
    // Like step, but a uniqueness violation answers false instead of throwing.
    bool run_unique() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        if (rc == SQLITE_CONSTRAINT) return false;
        throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
    }
    // Reads through the blob call with an explicit length, so zero bytes inside a picture survive.
    // The pointer is asked for before the size, the order SQLite advises, and it is null for NULL
    // or a zero-length value, which both come back as an empty string.
    std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(st_, col));
        const int n = sqlite3_column_bytes(st_, col);
        return p ? std::string(p, static_cast<size_t>(n)) : std::string();
    }
    int64_t integer(int col) const { return sqlite3_column_int64(st_, col); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw std::runtime_error(std::string("SQL bind failed: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

Store::Store(const std::filesystem::path& file) {
    // Accounts and sessions are this user's alone: the file is made (or made again) 0600 before SQLite
    // opens it, and SQLite gives its -wal and -shm files the same mode. A link there is not followed.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    // The mode given to open counts only when the file is created, so an existing file with wider
    // rights is narrowed here.
    const bool private_mode = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!private_mode) throw std::runtime_error("cannot make " + file.string() + " private: " + std::strerror(errno));
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = file.string() + suffix;
        // Side files may remain from an earlier run; ENOENT just means there are none.
        if (::chmod(side.c_str(), 0600) != 0 && errno != ENOENT)
            throw std::runtime_error("cannot make " + side + " private: " + std::strerror(errno));
    }
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. Its message is copied first,
        // as it belongs to the handle, which is then closed here because the destructor does not
        // run for a constructor that throws.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + file.string() + ": " + why);
    }
    // Set before the first statement, so that one too waits up to two seconds for another
    // process's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);
    exec("PRAGMA journal_mode=WAL");
    // SQLite leaves foreign keys off by default and the setting lasts only for this connection;
    // without it the ON DELETE CASCADE clauses below do nothing.
    exec("PRAGMA foreign_keys=ON");
    // NOCASE folds ASCII letters, so "Anna" and "anna" are the same user name. email may repeat,
    // as it must for accounts that have none. An avatar_rev of 0 means no picture was ever set. IF
    // NOT EXISTS leaves an existing table as it is, so a column added here does not reach
    // databases already made.
    exec(R"(CREATE TABLE IF NOT EXISTS users(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        username TEXT NOT NULL UNIQUE COLLATE NOCASE,
        pw_hash TEXT NOT NULL,
        temp_hash TEXT NOT NULL DEFAULT '',
        temp_expires INTEGER NOT NULL DEFAULT 0,
        user_lang TEXT NOT NULL DEFAULT 'en',
        name TEXT NOT NULL DEFAULT '',
        email TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
        sdt TEXT NOT NULL DEFAULT '',
        address TEXT NOT NULL DEFAULT '',
        sex TEXT NOT NULL DEFAULT '',
        status TEXT NOT NULL DEFAULT '',
        avatar BLOB,
        avatar_type TEXT NOT NULL DEFAULT '',
        avatar_rev INTEGER NOT NULL DEFAULT 0,
        created INTEGER NOT NULL))");
    // One row for each user and device; signing in again on a device renews the row rather than
    // adding another.
    exec(R"(CREATE TABLE IF NOT EXISTS sessions(
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        id_device TEXT NOT NULL,
        created INTEGER NOT NULL,
        PRIMARY KEY(user_id, id_device)))");
    exec(R"(CREATE TABLE IF NOT EXISTS ratings(
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        app_id TEXT NOT NULL,
        star INTEGER NOT NULL,
        comment TEXT NOT NULL,
        updated INTEGER NOT NULL,
        PRIMARY KEY(user_id, app_id)))");
}

Store::~Store() { sqlite3_close(db_); }

// Takes no lock itself, so methods already holding mu_ can call it. For fixed SQL only: it has no
// way to bind a value.
void Store::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error("SQL failed: " + why);
    }
}

// read_user picks these by position, so a column added or moved here must be changed there too.
// The avatar's bytes are left out, so looking up an account does not load the picture.
static constexpr const char* kUserColumns =
    "id, username, pw_hash, temp_hash, temp_expires, user_lang, name, email, sdt, address, sex, status, avatar_rev";

// The statement must stand on a row of kUserColumns, that is, step has just returned true.
User Store::read_user(Stmt& st) {
    User u;
    u.id = st.integer(0);
    u.username = st.text(1);
    u.pw_hash = st.text(2);
    u.temp_hash = st.text(3);
    u.temp_expires = st.integer(4);
    u.user_lang = st.text(5);
    // Profile columns fill positions 6 to 11: for i = 2, "sdt" is read from column 8. avatar_rev
    // follows at 12.
    for (int i = 0; i < 6; ++i) u.profile[kProfileColumns[i]] = st.text(6 + i);
    u.avatar_rev = st.integer(12);
    return u;
}

std::optional<User> Store::user_by_id(int64_t id) {
    std::lock_guard lock(mu_);
    Stmt st(db_, (std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?1").c_str());
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return read_user(st);
}

std::optional<User> Store::user_by_login(std::string_view login) {
    if (login.empty()) return std::nullopt;
    std::lock_guard lock(mu_);
    // User names hold no "@" and addresses always do, so a login text names one account at most.
    const bool address = login.find('@') != std::string_view::npos;
    Stmt st(db_, (std::string("SELECT ") + kUserColumns +
                  (address ? " FROM users WHERE email = ?1 AND email <> ''" : " FROM users WHERE username = ?1"))
                     .c_str());
    st.bind(1, login);
    if (st.step()) return read_user(st);
    return std::nullopt;
}

// Compares without case, as the column does. The answer can be outdated by the time of the insert;
// the UNIQUE constraint in create_user has the last word.
bool Store::username_taken(std::string_view username) {
    std::lock_guard lock(mu_);
    Stmt st(db_, "SELECT 1 FROM users WHERE username = ?1");
    st.bind(1, username);
    return st.step();
}

// `except_id` lets an account keep its own address when its profile is saved. Ids start at 1, so 0
// leaves no one out.
bool Store::email_taken(std::string_view email, int64_t except_id) {
    if (email.empty()) return false;
    std::lock_guard lock(mu_);
    Stmt st(db_, "SELECT 1 FROM users WHERE email = ?1 AND id <> ?2");
    st.bind(1, email).bind(2, except_id);
    return st.step();
}

// The temporary password and avatar columns are not listed and take their defaults. A user name
// already in use gives an empty result, not an exception.
std::optional<int64_t> Store::create_user(const User& u) {
    std::lock_guard lock(mu_);
    Stmt st(db_,
            "INSERT INTO users(username, pw_hash, user_lang, name, email, sdt, address, sex, status, created) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    st.bind(1, u.username).bind(2, u.pw_hash).bind(3, u.user_lang);
    for (int i = 0; i < 6; ++i) {
        const auto it = u.profile.find(kProfileColumns[i]);
        // The profile takes parameters 4 to 9, so "name" (i = 0) is ?4 and "status" (i = 5) is ?9.
        st.bind(4 + i, it == u.profile.end() ? std::string_view() : std::string_view(it->second));
    }
    st.bind(10, now_seconds());
    if (!st.run_unique()) return std::nullopt;
    // The row id belongs to the connection, so it is read under the same lock; another thread's
    // insert would replace it.
    return sqlite3_last_insert_rowid(db_);
}

// Saves all the changes or none. A key that is no profile column is ignored, a missing key leaves
// its column alone, and an empty text clears it. A null `user_lang` keeps the language.
void Store::update_profile(int64_t id, const std::map<std::string, std::string>& changes,
                           const std::string* user_lang) {
    std::lock_guard lock(mu_);
    // Outside the try block: if BEGIN fails there is no transaction to roll back.
    exec("BEGIN");
    try {
        // Column names come from the fixed list above, never from the request.
        for (const char* col : kProfileColumns) {
            const auto it = changes.find(col);
            if (it == changes.end()) continue;
            Stmt st(db_, (std::string("UPDATE users SET ") + col + " = ?1 WHERE id = ?2").c_str());
            st.bind(1, it->second).bind(2, id);
            st.step();
        }
        if (user_lang) {
            Stmt st(db_, "UPDATE users SET user_lang = ?1 WHERE id = ?2");
            st.bind(1, *user_lang).bind(2, id);
            st.step();
        }
        exec("COMMIT");
    } catch (...) {
        // The statements of the try block are already finalized by the unwinding when this runs.
        exec("ROLLBACK");
        throw;
    }
}

// The revision is raised inside the UPDATE, so it changes together with the picture. The first
// upload takes it from 0 to 1, which is what lets avatar() find it.
void Store::set_avatar(int64_t id, const std::string& bytes, const std::string& type) {
    std::lock_guard lock(mu_);
    Stmt st(db_, "UPDATE users SET avatar = ?1, avatar_type = ?2, avatar_rev = avatar_rev + 1 WHERE id = ?3");
    st.bind_blob(1, bytes).bind(2, type).bind(3, id);
    st.step();
}

std::optional<std::pair<std::string, std::string>> Store::avatar(int64_t id) {
    std::lock_guard lock(mu_);
    Stmt st(db_, "SELECT avatar, avatar_type FROM users WHERE id = ?1 AND avatar_rev > 0");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return std::make_pair(st.text(0), st.text(1));
}

// Also drops any temporary password and signs the user out on every device, in the same
// transaction, so no old session outlives the old password. A caller that wants the current device
// to stay signed in must call add_session afterwards.
void Store::set_password(int64_t id, const std::string& hash) {
    std::lock_guard lock(mu_);
    exec("BEGIN");
    try {
        Stmt st(db_, "UPDATE users SET pw_hash = ?1, temp_hash = '', temp_expires = 0 WHERE id = ?2");
        st.bind(1, hash).bind(2, id);
        st.step();
        Stmt del(db_, "DELETE FROM sessions WHERE user_id = ?1");
        del.bind(1, id);
        del.step();
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
}

// Leaves pw_hash alone, so the usual password stays stored beside this one. A second call replaces
// the first. The expiry is only stored here; comparing it with the clock is up to the reader of
// temp_expires.
void Store::set_temp_password(int64_t id, const std::string& hash, int64_t expires) {
    std::lock_guard lock(mu_);
    Stmt st(db_, "UPDATE users SET temp_hash = ?1, temp_expires = ?2 WHERE id = ?3");
    st.bind(1, hash).bind(2, expires).bind(3, id);
    st.step();
}

// The user must exist: an unknown id breaks the foreign key, and step throws.
void Store::add_session(int64_t id, std::string_view device) {
    if (device.empty()) throw std::invalid_argument("a session needs a device id");
    std::lock_guard lock(mu_);
    Stmt st(db_,
            "INSERT INTO sessions(user_id, id_device, created) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(user_id, id_device) DO UPDATE SET created = excluded.created");
    st.bind(1, id).bind(2, device).bind(3, now_seconds());
    st.step();
}

// Only the row's presence counts, not its age: `created` is not consulted.
bool Store::has_session(int64_t id, std::string_view device) {
    if (device.empty()) return false;  // no device, no session: never the sessions of a login without one
    std::lock_guard lock(mu_);
    Stmt st(db_, "SELECT 1 FROM sessions WHERE user_id = ?1 AND id_device = ?2");
    st.bind(1, id).bind(2, device);
    return st.step();
}

// One rating for each user and app: a second one overwrites the star, comment and time of the
// first.
void Store::save_rating(int64_t user, std::string_view app, int star, std::string_view comment) {
    std::lock_guard lock(mu_);
    Stmt st(db_,
            "INSERT INTO ratings(user_id, app_id, star, comment, updated) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(user_id, app_id) DO UPDATE SET star = excluded.star, comment = excluded.comment, "
            "updated = excluded.updated");
    st.bind(1, user).bind(2, app).bind(3, static_cast<int64_t>(star)).bind(4, comment).bind(5, now_seconds());
    st.step();
}

// An empty result means the user has not rated the app, which differs from a rating whose comment
// is empty.
std::optional<Rating> Store::rating(int64_t user, std::string_view app) {
    std::lock_guard lock(mu_);
    Stmt st(db_, "SELECT star, comment FROM ratings WHERE user_id = ?1 AND app_id = ?2");
    st.bind(1, user).bind(2, app);
    if (!st.step()) return std::nullopt;
    return Rating{static_cast<int>(st.integer(0)), st.text(1)};
}

}  // namespace devserver
