#pragma once
// The preferences store: a persistent map from text keys to texts, 32-bit integers and 32-bit floats,
// kept in one SQLite table in the data folder. Every write is committed before the call returns; a group
// of writes that belong together goes through a Transaction.
//
// Keys are read on demand with prepared statements through a small cache, so start-up time and memory
// do not grow with what is stored (years of trips are hundreds of thousands of keys). A cache hit does
// not allocate, so a read is cheap enough for the per-frame path.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs_keys.h"

struct sqlite3;
struct sqlite3_stmt;

// The outcome of a write. It cannot be dropped unread: a write that failed must be told to someone.
class [[nodiscard]] WriteResult {
public:
    static WriteResult success() { return WriteResult(); }
    static WriteResult failure(std::string why) { return WriteResult(std::move(why)); }
    explicit operator bool() const { return ok_; }
    bool ok() const { return ok_; }
    // The store's reason for a failure ("database or disk is full"), empty on success.
    const std::string& error() const { return error_; }

private:
    WriteResult() = default;
    explicit WriteResult(std::string why) : ok_(false), error_(std::move(why)) {}
    bool ok_ = true;
    std::string error_;
};

class Prefs {
public:
    using Value = std::variant<std::string, std::int32_t, float>;
    using Result = WriteResult;

    // Opens the store at `file` (made with the first write when absent, 0600, its folder 0700 made
    // now; until then every key reads as absent). Throws std::runtime_error
    // when the file cannot be opened, is not a store, is a symbolic link, or it, its -wal or -shm file or
    // its folder can only be read, so that a broken data folder is reported at start, before anything
    // is made in it, instead of silently replaced or silently not written.
    //
    // Every write first checks that the path still names the file opened: after the folder was deleted
    // or replaced, writes fail with the reason rather than land in a file nobody will read.
    explicit Prefs(const std::filesystem::path& file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A read of a key that is absent, or that holds another type, gives the default.
    std::string get_string(std::string_view key, std::string_view def = {}) const;
    std::int32_t get_int(std::string_view key, std::int32_t def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;
    bool has_key(std::string_view key) const;
    // Whatever the key holds, of any type; nothing when it is absent.
    std::optional<Value> find(std::string_view key) const;
    // Null unless a text is stored there. The pointer is valid until the next call on this store.
    const std::string* find_string(std::string_view key) const;

    // Writes report the store's reason when the database refused them; what is read afterwards is what
    // is on disk.
    Result set_string(std::string_view key, std::string_view value);
    Result set_int(std::string_view key, std::int32_t value);
    Result set_float(std::string_view key, float value);
    Result delete_key(std::string_view key);
    Result delete_all();

    // Numbered keys: `prefix` followed by a decimal number without leading zeros ("h_km_" + N).
    // The largest such N below 2^31 - 1 that is stored, if any.
    std::optional<std::int32_t> max_number(std::string_view prefix) const;
    // Every such N below 2^31 - 1 that is stored, ascending: one query, however far apart they are.
    std::vector<std::int32_t> numbers(std::string_view prefix) const;
    // The same with what each holds, in one query: a long numbered list read at once, not key by key.
    std::vector<std::pair<std::int32_t, Value>> numbered_values(std::string_view prefix) const;
    // Deletes every numbered key of `prefix` (any number of digits).
    Result delete_numbered(std::string_view prefix);

    // The whole store, read from disk (the driver's dump; not for the app's own paths).
    std::map<std::string, Value, std::less<>> all() const;
    const std::filesystem::path& file() const { return file_; }
    // How many times a read went to the file (a key the cache did not hold, or a query).
    std::uint64_t file_reads() const { return file_reads_; }

    // Who owns which key: components declare theirs when they bind (Binder::own_keys).
    KeyOwners& owners() { return owners_; }
    const KeyOwners& owners() const { return owners_; }

    // Groups writes into one SQLite transaction: all of them land or none. Commits in commit(); a
    // Transaction destroyed without commit() rolls back. The outermost level takes the write lock at
    // once, and reads inside it see what the file holds now, also when another connection wrote it.
    class Transaction {
    public:
        explicit Transaction(Prefs& p);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        Result commit();

    private:
        Prefs& p_;
        bool done_ = false;
    };

private:
    // The first two give nothing on success, else why not.
    std::string open_file();  // the file there, as a store
    std::string made();       // the store, made first if it is not there (for a write)
    bool opened() const;      // whether there is a store to read (one another connection made is opened)
    Result write(std::string_view key, const Value& v);
    Result exec(const char* sql);
    Result writable();
    Result still_at_its_path() const;
    Result step_done(int rc);
    void abandon_transaction(const std::string& why);
    // Points into the cache (nullopt inside: known absent); null when the file could not be read.
    const std::optional<Value>* lookup(std::string_view key) const;
    std::optional<Value>& remember(std::string_view key, std::optional<Value> v) const;
    void forget_if_changed_elsewhere() const;
    std::vector<std::int32_t> numbered(std::string_view prefix, bool only_max) const;

    std::filesystem::path file_;
    std::pair<std::uint64_t, std::uint64_t> identity_;  // device and inode of the file opened
    std::pair<std::uint64_t, std::uint64_t> folder_;    // and of its folder, for a store not yet made
    int folder_held_ = -1;  // that folder, held open until the store is made
    int held_ = -1;  // the file held open, so that its inode cannot be given to a file made in its place
    KeyOwners owners_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* data_version_ = nullptr;
    int tx_depth_ = 0;
    // Why the current transaction was given up, so that the rest of its group reports the first cause.
    std::string doomed_;
    // Recently read or written keys; a stored nullopt means "known absent". Dropped as a whole when full,
    // or when a transaction rolls back.
    mutable std::map<std::string, std::optional<Value>, std::less<>> cache_;
    mutable std::int64_t data_version_seen_ = -1;
    mutable std::uint64_t file_reads_ = 0;
};
