#pragma once
// The preferences store: a persistent map from text keys to texts, 32-bit integers and 32-bit floats,
// kept in one SQLite table in the data folder. Every write is committed before the call returns; a group
// of writes that belong together goes through a Transaction. Reads come from an in-memory copy, so they
// are cheap enough for the per-frame path and never allocate.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

class Prefs {
public:
    using Value = std::variant<std::string, std::int32_t, float>;

    // Opens (creating when absent) the store at `file`. Throws std::runtime_error when the file cannot be
    // opened or is not a store, so that a broken data folder is reported instead of silently replaced.
    explicit Prefs(const std::filesystem::path& file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A read of a key that is absent, or that holds another type, gives the default.
    std::string get_string(std::string_view key, std::string_view def = {}) const;
    std::int32_t get_int(std::string_view key, std::int32_t def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;
    bool has_key(std::string_view key) const;
    const std::string* find_string(std::string_view key) const;  // null unless a text is stored there

    // Writes return false (and log) when the database refused them; the in-memory copy then stays as
    // it was, so what is read is always what is on disk.
    bool set_string(std::string_view key, std::string_view value);
    bool set_int(std::string_view key, std::int32_t value);
    bool set_float(std::string_view key, float value);
    bool delete_key(std::string_view key);
    bool delete_all();

    const std::map<std::string, Value, std::less<>>& all() const { return values_; }
    const std::filesystem::path& file() const { return file_; }

    // Groups writes into one SQLite transaction: all of them land or none. Commits in commit(); a
    // Transaction destroyed without commit() rolls back, and the in-memory copy is reloaded.
    class Transaction {
    public:
        explicit Transaction(Prefs& p);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool commit();

    private:
        Prefs& p_;
        bool done_ = false;
    };

private:
    bool write(std::string_view key, const Value& v);
    bool exec(const char* sql);
    bool reload();
    bool writable();
    bool step_done(int rc);
    void abandon_transaction();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    int tx_depth_ = 0;
    std::map<std::string, Value, std::less<>> values_;
};
