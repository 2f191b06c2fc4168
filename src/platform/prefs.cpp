#include "platform/prefs.h"

#include <algorithm>

#include "platform/folder_lock.h"
#include "platform/log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace {
// Before SQLite's first use in the process: each connection's page cache would start with a block for
// 20 pages (87 kB, written through when made) where the store reads a few; pages are allocated as read.
void small_page_cache() {
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);  // refused, harmlessly, once SQLite runs
        return true;
    }();
    (void)once;
}

// The `kind` column: which alternative of Prefs::Value a row holds.
enum Kind : int { kText = 0, kInt = 1, kFloat = 2 };

// Enough for the settings and language texts in use at once; history keys pass through it.
constexpr std::size_t kCacheLimit = 512;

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

// Makes `s` ready for the next use.
void finish(sqlite3_stmt* s) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

// Runs `s` once and makes it ready for the next use. Returns the step's result code.
int step_once(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    finish(s);
    return rc;
}

// The row's value as the type its kind names; nothing for a kind this version does not know.
std::optional<Prefs::Value> column_value(sqlite3_stmt* s, int kind_col, int value_col) {
    switch (sqlite3_column_int(s, kind_col)) {
    case kText: return Prefs::Value(column_text(s, value_col));
    case kInt: return Prefs::Value(static_cast<std::int32_t>(sqlite3_column_int(s, value_col)));
    case kFloat:
        // SQLite keeps NaN as NULL.
        return Prefs::Value(sqlite3_column_type(s, value_col) == SQLITE_NULL
                                ? std::numeric_limits<float>::quiet_NaN()
                                : static_cast<float>(sqlite3_column_double(s, value_col)));
    default: return std::nullopt;
    }
}

// The keys that start with `prefix` form one range of the primary key: [prefix, prefix with its last
// byte raised). Empty for a prefix that has no such bound (empty, or only 0xFF bytes).
std::string prefix_end(std::string_view prefix) {
    std::string end(prefix);
    while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
    if (!end.empty()) end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
    return end;
}

// A new store, made whole beside its place and moved into it: the table and the write-ahead-log mode
// are written without syncs into a private file, which is synced once and renamed into place (the
// folder synced after), so a crash leaves either no store or a whole empty one. Made in place, SQLite
// syncs seven times (the journal, the file, the folder, then the log) before the first frame. Empty on
// success, else why not; an existing store at `file` is left as it is.
std::string make_empty_store(const std::filesystem::path& file, const std::filesystem::path& folder) {
    small_page_cache();
    const std::string fresh = file.string() + ".new";
    // Whatever an earlier attempt left (its log above all, which SQLite would replay into the new file).
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((fresh + suffix).c_str());
    const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                     "PRAGMA journal_mode=WAL;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);  // folds the log into the file and removes it
    if (error.empty()) {
        const int f = ::open(fresh.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (f < 0 || ::fsync(f) != 0) error = std::strerror(errno);
        if (f >= 0) ::close(f);
    }
    // A log or journal left by a store that was removed belongs to no file: replayed into the new one,
    // it would bring back the old store's pages over it.
    if (error.empty())
        for (const char* suffix : {"-wal", "-shm", "-journal"}) ::unlink((file.string() + suffix).c_str());
    if (error.empty() && ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0 &&
        errno != EEXIST)
        error = std::strerror(errno);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((fresh + suffix).c_str());
    if (!error.empty()) return error;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace

Prefs::Prefs(const std::filesystem::path& file) : file_(file) {
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    auto fail = [this](const std::string& why) {
        throw std::runtime_error("Cannot open preferences store " + file_.string() + ": " + why);
    };
    try {
        create_private_folders(folder);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    // Everything that could stop a write is looked at before anything is made: SQLite would otherwise
    // open a store it may not write read-only and leave read-only -wal and -shm files behind it, which
    // keep refusing writes after the store itself is made writable.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        fail("the folder " + folder.string() + " can only be read; make it writable or choose another data folder");
    struct stat st{};
    if (::lstat(file_.c_str(), &st) != 0) {
        // No store yet: it is made with the first write. Until then every key reads as absent, and a
        // start that stores nothing (a first start) runs no SQLite at all: its code, about 1.2 MB, stays
        // out of memory. The folder is held open, so that its inode cannot be given to one made in
        // its place.
        folder_held_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder_held_ < 0 || ::fstat(folder_held_, &st) != 0) fail(std::strerror(errno));
        folder_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        return;
    }
    if (S_ISLNK(st.st_mode)) fail("it is a symbolic link, which is not followed; remove it");
    if (!S_ISREG(st.st_mode)) fail("it is not a plain file");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string f = file_.string() + suffix;
        if (::faccessat(AT_FDCWD, f.c_str(), F_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 &&
            ::faccessat(AT_FDCWD, f.c_str(), W_OK, AT_EACCESS) != 0)
            fail(std::string(*suffix ? f : "the file") + " can only be read; make it writable or choose another data folder");
    }
    if (const std::string why = open_file(); !why.empty()) fail(why);
}

// The store made by the first write, or opened when another connection made it meanwhile; in the folder
// this store was opened in, else it is gone as a store whose folder went is (still_at_its_path).
std::string Prefs::made() {
    if (db_) return {};
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    struct stat st{};
    const bool exists = ::lstat(file_.c_str(), &st) == 0;
    if (::stat(folder.c_str(), &st) != 0 ||
        std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino) != folder_)
        return "the store " + file_.string() +
               (exists ? " was replaced by another file while the app ran" : " is gone (its folder was deleted while the app ran)");
    if (!exists)
        if (std::string why = make_empty_store(file_, folder); !why.empty()) return why;
    std::string why = open_file();
    if (why.empty()) {
        ::close(folder_held_);
        folder_held_ = -1;
    }
    return why;
}

// A read before the store is made: whether another connection has made it since (then it is opened).
bool Prefs::opened() const {
    if (db_) return true;
    struct stat st{};
    if (::lstat(file_.c_str(), &st) != 0) return false;
    // Reads of a store are not writes of it: the object is logically unchanged by opening its file.
    if (const std::string why = const_cast<Prefs*>(this)->made(); !why.empty()) {
        log_line("Preferences read failed: " + why);
        return false;
    }
    return true;
}

std::string Prefs::open_file() {
    small_page_cache();
    auto db_error = [this] { return std::string(db_ ? sqlite3_errmsg(db_) : "out of memory"); };
    auto fail = [this](const std::string& why) {
        for (sqlite3_stmt* s : {upsert_, remove_, select_, data_version_}) sqlite3_finalize(s);
        sqlite3_close(db_);
        upsert_ = remove_ = select_ = data_version_ = nullptr;
        db_ = nullptr;
        if (held_ >= 0) ::close(held_);
        held_ = -1;
        return why;
    };
    struct stat st{};
    held_ = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (held_ < 0 || ::fstat(held_, &st) != 0) return fail(std::strerror(errno));
    identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
        return fail(db_error());
    sqlite3_busy_timeout(db_, 5000);
    // The journal-mode pragma is the first statement that reads the file, so a file that is not a
    // database fails here. WAL with synchronous=FULL makes each commit durable across power loss.
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK) return fail(db_error());
    std::string journal;
    const int mode_rc = sqlite3_step(mode);
    if (mode_rc == SQLITE_ROW) journal = column_text(mode, 0);
    sqlite3_finalize(mode);
    if (mode_rc != SQLITE_ROW) return fail(db_error());
    // SQLite falls back to reading a file it may not write (a read-only mount, say); every later write
    // would then fail while the app went on as if it stored them.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail("the file can only be read; make it writable or choose another data folder");
    if (journal != "wal") log_line("Preferences: journal mode is " + journal + ", not wal");

    if (!exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)"))
        return fail(db_error());
    // Preparing against the existing table also checks that it has the shape this store writes.
    auto prepare = [this](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    if (!prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 &upsert_) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", &remove_) ||
        !prepare("SELECT kind, value FROM prefs WHERE key = ?1", &select_) ||
        !prepare("PRAGMA data_version", &data_version_))
        return fail(db_error());
    // One read proves the table can be read at all.
    if (sqlite3_step(select_) != SQLITE_DONE) return fail(db_error());
    finish(select_);
    forget_if_changed_elsewhere();
    return {};
}

Prefs::~Prefs() {
    for (sqlite3_stmt* s : {upsert_, remove_, select_, data_version_}) sqlite3_finalize(s);
    sqlite3_close(db_);
    if (held_ >= 0) ::close(held_);
    if (folder_held_ >= 0) ::close(folder_held_);
}

// ---- reads ----

const std::optional<Prefs::Value>* Prefs::lookup(std::string_view key) const {
    if (const auto it = cache_.find(key); it != cache_.end()) return &it->second;
    ++file_reads_;
    if (!opened()) return &remember(key, std::nullopt);
    bind_text(select_, 1, key);
    std::optional<Value> v;
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) v = column_value(select_, 0, 1);
    finish(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
        return nullptr;  // not remembered: the next read asks the file again
    }
    return &remember(key, std::move(v));
}

std::optional<Prefs::Value>& Prefs::remember(std::string_view key, std::optional<Value> v) const {
    if (const auto it = cache_.find(key); it != cache_.end()) {
        it->second = std::move(v);
        return it->second;
    }
    if (cache_.size() >= kCacheLimit) cache_.clear();
    return cache_.emplace(std::string(key), std::move(v)).first->second;
}

// Another connection's commit changes the file under the cache; SQLite counts such commits.
void Prefs::forget_if_changed_elsewhere() const {
    if (!db_) return;
    std::int64_t version = -1;
    if (sqlite3_step(data_version_) == SQLITE_ROW) version = sqlite3_column_int64(data_version_, 0);
    finish(data_version_);
    if (version != data_version_seen_ || version < 0) cache_.clear();
    data_version_seen_ = version;
}

std::optional<Prefs::Value> Prefs::find(std::string_view key) const {
    const auto* v = lookup(key);
    return v ? *v : std::nullopt;
}

const std::string* Prefs::find_string(std::string_view key) const {
    const auto* v = lookup(key);
    return v && *v ? std::get_if<std::string>(&**v) : nullptr;
}

std::string Prefs::get_string(std::string_view key, std::string_view def) const {
    const std::string* s = find_string(key);
    return s ? *s : std::string(def);
}

std::int32_t Prefs::get_int(std::string_view key, std::int32_t def) const {
    const auto* v = lookup(key);
    const auto* i = v && *v ? std::get_if<std::int32_t>(&**v) : nullptr;
    return i ? *i : def;
}

float Prefs::get_float(std::string_view key, float def) const {
    const auto* v = lookup(key);
    const auto* f = v && *v ? std::get_if<float>(&**v) : nullptr;
    return f ? *f : def;
}

bool Prefs::has_key(std::string_view key) const {
    const auto* v = lookup(key);
    return v && v->has_value();
}

namespace {
// The numbered keys of a prefix: digits only, no leading zero but for "0" itself, at most ten digits,
// below 2^31 - 1. ?1 the prefix, ?2 its range's end, ?3 the position of the first digit.
constexpr const char* kNumberedWhere =
    " FROM prefs WHERE key >= ?1 AND key < ?2 "
    "AND length(key) >= ?3 AND length(key) < ?3 + 10 AND substr(key, ?3) NOT GLOB '*[^0-9]*' "
    "AND (substr(key, ?3) = '0' OR substr(key, ?3) NOT GLOB '0*') "
    "AND CAST(substr(key, ?3) AS INTEGER) < 2147483647";
}  // namespace

std::vector<std::int32_t> Prefs::numbered(std::string_view prefix, bool only_max) const {
    std::vector<std::int32_t> out;
    const std::string end = prefix_end(prefix);
    if (prefix.empty() || end.empty() || !opened()) return out;
    const std::string sql = std::string(only_max ? "SELECT max(CAST(substr(key, ?3) AS INTEGER))"
                                                 : "SELECT CAST(substr(key, ?3) AS INTEGER) AS n") +
                            kNumberedWhere + (only_max ? "" : " ORDER BY n");
    sqlite3_stmt* s = nullptr;
    ++file_reads_;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
        sqlite3_finalize(s);
        return out;
    }
    bind_text(s, 1, prefix);
    bind_text(s, 2, end);
    sqlite3_bind_int(s, 3, static_cast<int>(prefix.size()) + 1);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        if (sqlite3_column_type(s, 0) != SQLITE_NULL) out.push_back(static_cast<std::int32_t>(sqlite3_column_int64(s, 0)));
    if (rc != SQLITE_DONE) log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(s);
    return out;
}

std::optional<std::int32_t> Prefs::max_number(std::string_view prefix) const {
    const std::vector<std::int32_t> top = numbered(prefix, true);
    if (top.empty()) return std::nullopt;
    return top.front();
}

std::vector<std::int32_t> Prefs::numbers(std::string_view prefix) const { return numbered(prefix, false); }

std::vector<std::pair<std::int32_t, Prefs::Value>> Prefs::numbered_values(std::string_view prefix) const {
    std::vector<std::pair<std::int32_t, Value>> out;
    const std::string end = prefix_end(prefix);
    if (prefix.empty() || end.empty() || !opened()) return out;
    // The key range only, its numbers checked here: SQLite's string functions on every row of a long
    // list cost more than the reading.
    sqlite3_stmt* s = nullptr;
    ++file_reads_;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs WHERE key >= ?1 AND key < ?2", -1, &s, nullptr) != SQLITE_OK) {
        log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
        sqlite3_finalize(s);
        return out;
    }
    bind_text(s, 1, prefix);
    bind_text(s, 2, end);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!key) continue;
        const std::string_view digits = std::string_view(key, static_cast<size_t>(sqlite3_column_bytes(s, 0))).substr(prefix.size());
        // As numbers(): decimal, no leading zero, below 2^31 - 1.
        if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) continue;
        std::int64_t n = 0;
        bool decimal = true;
        for (const char ch : digits) {
            if (ch < '0' || ch > '9') { decimal = false; break; }
            n = n * 10 + (ch - '0');
        }
        if (!decimal || n >= 2147483647) continue;
        if (auto v = column_value(s, 1, 2)) out.emplace_back(static_cast<std::int32_t>(n), std::move(*v));
    }
    if (rc != SQLITE_DONE) log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(s);
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    return out;
}

std::map<std::string, Prefs::Value, std::less<>> Prefs::all() const {
    std::map<std::string, Value, std::less<>> out;
    if (!opened()) return out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &s, nullptr) != SQLITE_OK) {
        log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
        return out;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        if (auto v = column_value(s, 1, 2)) out.insert_or_assign(column_text(s, 0), std::move(*v));
    if (rc != SQLITE_DONE) log_line(std::string("Preferences read failed: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(s);
    return out;
}

// ---- writes ----

Prefs::Result Prefs::set_string(std::string_view key, std::string_view value) { return write(key, std::string(value)); }
Prefs::Result Prefs::set_int(std::string_view key, std::int32_t value) { return write(key, value); }
Prefs::Result Prefs::set_float(std::string_view key, float value) { return write(key, value); }

Prefs::Result Prefs::write(std::string_view key, const Value& v) {
    if (Result r = writable(); !r) return r;
    bind_text(upsert_, 1, key);
    if (const auto* s = std::get_if<std::string>(&v)) {
        sqlite3_bind_int(upsert_, 2, kText);
        bind_text(upsert_, 3, *s);
    } else if (const auto* i = std::get_if<std::int32_t>(&v)) {
        sqlite3_bind_int(upsert_, 2, kInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else {
        // A float widened to double reads back as the very same float. SQLite stores NaN as NULL.
        sqlite3_bind_int(upsert_, 2, kFloat);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(v)));
    }
    if (Result r = step_done(step_once(upsert_)); !r) return r;
    remember(key, v);
    return Result::success();
}

Prefs::Result Prefs::delete_key(std::string_view key) {
    if (Result r = writable(); !r) return r;
    bind_text(remove_, 1, key);
    if (Result r = step_done(step_once(remove_)); !r) return r;
    remember(key, std::nullopt);
    return Result::success();
}

Prefs::Result Prefs::delete_all() {
    if (Result r = writable(); !r) return r;
    if (Result r = exec("DELETE FROM prefs"); !r) {
        if (tx_depth_ > 0) abandon_transaction(r.error());
        return r;
    }
    cache_.clear();
    return Result::success();
}

Prefs::Result Prefs::delete_numbered(std::string_view prefix) {
    if (Result r = writable(); !r) return r;
    const std::string end = prefix_end(prefix);
    if (prefix.empty() || end.empty()) return Result::failure("no such numbered keys");
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "DELETE FROM prefs WHERE key >= ?1 AND key < ?2 AND length(key) >= ?3 "
                           "AND substr(key, ?3) NOT GLOB '*[^0-9]*'",
                           -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return step_done(SQLITE_ERROR);
    }
    bind_text(s, 1, prefix);
    bind_text(s, 2, end);
    sqlite3_bind_int(s, 3, static_cast<int>(prefix.size()) + 1);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (Result r = step_done(rc); !r) return r;
    cache_.clear();  // which keys went is not worth working out for the cache
    return Result::success();
}

// SQLite writes through the file it opened. Once the path names another file, or none (the folder was
// deleted, or deleted and made again by someone or by a second app), those writes would go into a file
// nobody will read again: they are refused instead, with the reason, so nothing is reported as stored.
Prefs::Result Prefs::still_at_its_path() const {
    struct stat st{};
    if (::lstat(file_.c_str(), &st) != 0)
        return Result::failure("the store " + file_.string() + " is gone (its folder was deleted while the app ran)");
    if (static_cast<std::uint64_t>(st.st_dev) != identity_.first || static_cast<std::uint64_t>(st.st_ino) != identity_.second)
        return Result::failure("the store " + file_.string() + " was replaced by another file while the app ran");
    return Result::success();
}

// Inside a Transaction whose SQLite transaction is gone (its begin failed, or an earlier write failed
// and rolled it back), a write would otherwise slip through as a commit of its own and break the
// all-or-none promise.
Prefs::Result Prefs::writable() {
    if (tx_depth_ == 0) {
        if (std::string why = made(); !why.empty()) {
            log_line("Preferences write failed: " + why);
            return Result::failure(std::move(why));
        }
        if (Result r = still_at_its_path(); !r) {
            log_line("Preferences write failed: " + r.error());
            return r;
        }
    }
    if (tx_depth_ > 0 && (!db_ || sqlite3_get_autocommit(db_))) {
        const std::string why = doomed_.empty() ? "the transaction is no longer active" : doomed_;
        log_line("Preferences write failed: " + why);
        return Result::failure(why);
    }
    return Result::success();
}

Prefs::Result Prefs::step_done(int rc) {
    if (rc == SQLITE_DONE) return Result::success();
    std::string why = sqlite3_errmsg(db_);
    log_line("Preferences write failed: " + why);
    if (tx_depth_ > 0) abandon_transaction(why);
    return Result::failure(std::move(why));
}

// One failed write inside a Transaction dooms the whole group: roll it back at once, so that the
// following writes and commit() refuse, and drop what the cache learnt inside it.
void Prefs::abandon_transaction(const std::string& why) {
    if (doomed_.empty()) doomed_ = why;
    if (db_ && !sqlite3_get_autocommit(db_)) (void)exec("ROLLBACK");
    cache_.clear();
}

Prefs::Result Prefs::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return Result::success();
    std::string why = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    log_line("Preferences write failed: " + why + " (" + sql + ")");
    return Result::failure(std::move(why));
}

Prefs::Transaction::Transaction(Prefs& p) : p_(p) {
    // The outermost level takes the write lock at once (IMMEDIATE), so a busy database is met here,
    // within the busy timeout, rather than half way through the group. Inner levels are savepoints.
    // If the begin fails, the writes of this group are refused and commit() reports why.
    const bool outer = p_.tx_depth_ == 0;
    if (outer) p_.doomed_.clear();
    if (outer) {
        // Not begun at all: its writes and commit() then refuse with this reason.
        std::string why = p_.made();
        if (why.empty())
            if (Result r = p_.still_at_its_path(); !r) why = r.error();
        if (!why.empty()) {
            log_line("Preferences write failed: " + why);
            p_.doomed_ = std::move(why);
            ++p_.tx_depth_;
            return;
        }
    } else if (!p_.db_) {  // inside a group that never began
        ++p_.tx_depth_;
        return;
    }
    if (Result r = p_.exec(outer ? "BEGIN IMMEDIATE" : "SAVEPOINT nested"); !r && p_.doomed_.empty())
        p_.doomed_ = r.error();
    if (outer) p_.forget_if_changed_elsewhere();
    ++p_.tx_depth_;
}

Prefs::Result Prefs::Transaction::commit() {
    if (done_) return Result::failure("the transaction was already finished");
    done_ = true;
    const bool outer = p_.tx_depth_ == 1;
    if (!p_.db_ || sqlite3_get_autocommit(p_.db_)) {
        --p_.tx_depth_;
        const std::string why = p_.doomed_.empty() ? "the transaction was rolled back" : p_.doomed_;
        log_line("Preferences commit failed: " + why);
        return Result::failure(why);
    }
    Result r = outer ? p_.still_at_its_path() : Result::success();
    if (r) {
        r = p_.exec(outer ? "COMMIT" : "RELEASE nested");
    } else {
        log_line("Preferences commit failed: " + r.error());
    }
    // A COMMIT that failed may leave the transaction open; drop it so the cache and disk agree again.
    if (!r) p_.abandon_transaction(r.error());
    --p_.tx_depth_;
    return r;
}

Prefs::Transaction::~Transaction() {
    if (done_) return;
    const bool outer = p_.tx_depth_ == 1;
    if (p_.db_ && !sqlite3_get_autocommit(p_.db_)) (void)p_.exec(outer ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested");
    p_.cache_.clear();
    --p_.tx_depth_;
}
