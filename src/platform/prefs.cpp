#include "platform/prefs.h"

#include "platform/log.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace {

// The `kind` column: which alternative of Prefs::Value a row holds.
enum Kind : int { kText = 0, kInt = 1, kFloat = 2 };

// Binds without copying: the bound data outlives the single step it is used for, and the bindings are
// cleared right after (nullptr is SQLITE_STATIC).
void bind_text(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may carry no pointer, and a null pointer would bind NULL rather than "".
    sqlite3_bind_text(s, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), nullptr);
}

std::string column_text(sqlite3_stmt* s, int column) {
    const auto* text = sqlite3_column_text(s, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column))};
}

// Runs `s` once and makes it ready for the next use. Returns the step's result code.
int step_once(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

}  // namespace

Prefs::Prefs(const std::filesystem::path& file) : file_(file) {
    auto fail = [this](const std::string& why) {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(remove_);
        sqlite3_close(db_);
        upsert_ = remove_ = nullptr;
        db_ = nullptr;
        throw std::runtime_error("Cannot open preferences store " + file_.string() + ": " + why);
    };
    auto db_error = [this] { return std::string(db_ ? sqlite3_errmsg(db_) : "out of memory"); };

    if (file_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec) fail("cannot create folder " + file_.parent_path().string() + ": " + ec.message());
    }
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(db_error());
    sqlite3_busy_timeout(db_, 5000);
    // The journal-mode pragma is the first statement that reads the file, so a file that is not a
    // database fails here. WAL with synchronous=FULL makes each commit durable across power loss.
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK) fail(db_error());
    std::string journal;
    const int mode_rc = sqlite3_step(mode);
    if (mode_rc == SQLITE_ROW) journal = column_text(mode, 0);
    sqlite3_finalize(mode);
    if (mode_rc != SQLITE_ROW) fail(db_error());
    if (journal != "wal") log_line("Preferences: journal mode is " + journal + ", not wal");

    if (!exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)"))
        fail(db_error());
    // Preparing against the existing table also checks that it has the shape this store writes.
    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove_,
                           nullptr) != SQLITE_OK)
        fail(db_error());

    if (!reload()) fail(db_error());
}

Prefs::~Prefs() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_close(db_);
}

std::string Prefs::get_string(std::string_view key, std::string_view def) const {
    const std::string* s = find_string(key);
    return s ? *s : std::string(def);
}

std::int32_t Prefs::get_int(std::string_view key, std::int32_t def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : def;
}

float Prefs::get_float(std::string_view key, float def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

bool Prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

const std::string* Prefs::find_string(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    return std::get_if<std::string>(&it->second);
}

bool Prefs::set_string(std::string_view key, std::string_view value) { return write(key, std::string(value)); }
bool Prefs::set_int(std::string_view key, std::int32_t value) { return write(key, value); }
bool Prefs::set_float(std::string_view key, float value) { return write(key, value); }

bool Prefs::write(std::string_view key, const Value& v) {
    if (!writable()) return false;
    bind_text(upsert_, 1, key);
    if (const auto* s = std::get_if<std::string>(&v)) {
        sqlite3_bind_int(upsert_, 2, kText);
        bind_text(upsert_, 3, *s);
    } else if (const auto* i = std::get_if<std::int32_t>(&v)) {
        sqlite3_bind_int(upsert_, 2, kInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else {
        // A float widened to double reads back as the very same float. SQLite stores NaN as NULL,
        // which reload() turns back into NaN.
        sqlite3_bind_int(upsert_, 2, kFloat);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(v)));
    }
    if (!step_done(step_once(upsert_))) return false;
    values_.insert_or_assign(std::string(key), v);
    return true;
}

bool Prefs::delete_key(std::string_view key) {
    if (!writable()) return false;
    bind_text(remove_, 1, key);
    if (!step_done(step_once(remove_))) return false;
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return true;
}

bool Prefs::delete_all() {
    if (!writable()) return false;
    if (!exec("DELETE FROM prefs")) {
        if (tx_depth_ > 0) abandon_transaction();
        return false;
    }
    values_.clear();
    return true;
}

// Inside a Transaction whose SQLite transaction is gone (its begin failed, or an earlier write failed
// and rolled it back), a write would otherwise slip through as a commit of its own and break the
// all-or-none promise.
bool Prefs::writable() {
    if (tx_depth_ > 0 && sqlite3_get_autocommit(db_)) {
        log_line("Preferences write failed: the transaction is no longer active");
        return false;
    }
    return true;
}

bool Prefs::step_done(int rc) {
    if (rc == SQLITE_DONE) return true;
    log_line(std::string("Preferences write failed: ") + sqlite3_errmsg(db_));
    if (tx_depth_ > 0) abandon_transaction();
    return false;
}

// One failed write inside a Transaction dooms the whole group: roll it back at once, so that the
// following writes and commit() refuse, and bring the in-memory copy back to what is on disk.
void Prefs::abandon_transaction() {
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    reload();
}

bool Prefs::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    log_line(std::string("Preferences write failed: ") + (message ? message : sqlite3_errmsg(db_)) + " (" +
             sql + ")");
    sqlite3_free(message);
    return false;
}

bool Prefs::reload() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) {
        log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    std::map<std::string, Value, std::less<>> loaded;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = column_text(select, 0);
        switch (sqlite3_column_int(select, 1)) {
        case kText:
            loaded.insert_or_assign(std::move(key), column_text(select, 2));
            break;
        case kInt:
            loaded.insert_or_assign(std::move(key), static_cast<std::int32_t>(sqlite3_column_int(select, 2)));
            break;
        case kFloat:
            loaded.insert_or_assign(std::move(key),
                                    sqlite3_column_type(select, 2) == SQLITE_NULL
                                        ? std::numeric_limits<float>::quiet_NaN()
                                        : static_cast<float>(sqlite3_column_double(select, 2)));
            break;
        default:  // a kind this version does not know: leave it alone
            break;
        }
    }
    const bool ok = rc == SQLITE_DONE;
    if (ok) {
        values_ = std::move(loaded);
    } else {
        log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
    }
    sqlite3_finalize(select);
    return ok;
}

Prefs::Transaction::Transaction(Prefs& p) : p_(p) {
    // The outermost level takes the write lock at once (IMMEDIATE), so a busy database is met here,
    // within the busy timeout, rather than half way through the group. Inner levels are savepoints.
    // If the begin fails, the writes of this group are refused and commit() reports false.
    p_.exec(p_.tx_depth_ == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
    ++p_.tx_depth_;
}

bool Prefs::Transaction::commit() {
    if (done_) return false;
    done_ = true;
    const bool outer = p_.tx_depth_ == 1;
    --p_.tx_depth_;
    if (sqlite3_get_autocommit(p_.db_)) {
        log_line("Preferences commit failed: the transaction was rolled back");
        return false;
    }
    if (p_.exec(outer ? "COMMIT" : "RELEASE nested")) return true;
    // A COMMIT that failed may leave the transaction open; drop it so memory and disk agree again.
    p_.abandon_transaction();
    return false;
}

Prefs::Transaction::~Transaction() {
    if (done_) return;
    const bool outer = p_.tx_depth_ == 1;
    if (!sqlite3_get_autocommit(p_.db_)) p_.exec(outer ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested");
    p_.reload();
    --p_.tx_depth_;
}
