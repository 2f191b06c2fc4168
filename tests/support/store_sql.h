#pragma once
// Raw SQL on a preferences store file from a connection of its own, the way another tool would; for
// tests that tamper with the store or make it refuse writes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/prefs.h"

namespace taxi_test {

inline void run_sql(const std::filesystem::path& file, const std::string& statement) {
    // A store nothing was written to is not made yet: made here as its first write would make it.
    if (!std::filesystem::exists(file)) {
        Prefs first(file);
        ASSERT_TRUE(first.delete_all());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The store refuses, with SQLite's full-disk text, every write of a key matching `glob`.
inline void refuse_writes(const std::filesystem::path& file, const std::string& glob) {
    const std::string full = "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
    run_sql(file, "CREATE TRIGGER full_insert BEFORE INSERT ON prefs WHEN NEW.key GLOB '" + glob + full +
                      "CREATE TRIGGER full_update BEFORE UPDATE ON prefs WHEN NEW.key GLOB '" + glob + full +
                      "CREATE TRIGGER full_delete BEFORE DELETE ON prefs WHEN OLD.key GLOB '" + glob + full);
}

}  // namespace taxi_test
