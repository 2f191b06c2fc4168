#include "platform/folder_lock.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/log_capture.h"
#include "support/store_sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Each test gets its own folder, removed afterwards.
class PrefsTest : public ::testing::Test {
protected:
    std::filesystem::path path(const char* name = "prefs.db") const {
        return std::filesystem::path(dir_.path().toStdString()) / name;
    }
    // Runs raw SQL on the store's file from a separate connection, the way another tool would.
    void sql(const std::string& statement) const { taxi_test::run_sql(path(), statement); }

    QTemporaryDir dir_;
};


TEST_F(PrefsTest, WritesSurviveTheProcessBeingKilledRightAfter) {
    const std::filesystem::path file = path("nested/folder/prefs.db");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Child: no gtest here; a failed write is reported through the exit status instead.
        Prefs p(file);
        if (!p.set_string("plain", "one write")) _exit(2);
        {
            Prefs::Transaction tx(p);
            if (!p.set_string("tx.text", "xin chào") || !p.set_int("tx.int", -123456789) ||
                !p.set_float("tx.float", 0.1f) || !p.set_float("tx.tiny", 1e-30f))
                _exit(3);
            if (!tx.commit()) _exit(4);
        }
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // Durable commits need the write-ahead log; the mode is kept in the file itself.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(raw);

    Prefs p(file);
    EXPECT_EQ(p.get_string("plain"), "one write");
    EXPECT_EQ(p.get_string("tx.text"), "xin chào");
    EXPECT_EQ(p.get_int("tx.int"), -123456789);
    EXPECT_EQ(bits(p.get_float("tx.float")), bits(0.1f));
    EXPECT_EQ(bits(p.get_float("tx.tiny")), bits(1e-30f));
}

TEST_F(PrefsTest, FloatsReadBackBitExactAfterReopen) {
    const std::vector<float> cases = {0.1f,
                                      1e-30f,
                                      3.4e38f,
                                      -0.0f,
                                      std::numeric_limits<float>::denorm_min(),
                                      std::numeric_limits<float>::max(),
                                      std::numeric_limits<float>::lowest(),
                                      std::numeric_limits<float>::infinity(),
                                      16777217.0f};
    {
        Prefs p(path());
        for (size_t i = 0; i < cases.size(); ++i) ASSERT_TRUE(p.set_float("f" + std::to_string(i), cases[i]));
        ASSERT_TRUE(p.set_float("nan", std::numeric_limits<float>::quiet_NaN()));
    }
    Prefs p(path());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(bits(p.get_float("f" + std::to_string(i), 42.0f)), bits(cases[i])) << "case " << i;
    // SQLite keeps NaN as NULL; it must still come back as a NaN float, not as 0 or the default.
    EXPECT_TRUE(std::isnan(p.get_float("nan", 1.0f)));
}

TEST_F(PrefsTest, ReadOfAnotherTypeGivesTheDefault) {
    Prefs p(path());
    ASSERT_TRUE(p.set_int("int", 7));
    ASSERT_TRUE(p.set_float("float", 2.5f));
    ASSERT_TRUE(p.set_string("text", "12"));

    EXPECT_EQ(p.get_float("int", -1.0f), -1.0f);
    EXPECT_EQ(p.get_string("int", "def"), "def");
    EXPECT_EQ(p.find_string("int"), nullptr);
    EXPECT_EQ(p.get_int("float", -1), -1);
    EXPECT_EQ(p.get_int("text", -1), -1);
    EXPECT_EQ(p.get_float("text", -1.0f), -1.0f);
    EXPECT_EQ(p.get_int("absent", -1), -1);
    EXPECT_TRUE(p.has_key("int"));
    EXPECT_FALSE(p.has_key("absent"));

    // Changing a key's type replaces the value, on disk too.
    ASSERT_TRUE(p.set_string("int", ""));
    Prefs again(path());
    ASSERT_NE(again.find_string("int"), nullptr);
    EXPECT_EQ(*again.find_string("int"), "");
    EXPECT_EQ(again.get_int("int", -1), -1);
}

TEST_F(PrefsTest, DeletesPersistAcrossReopen) {
    {
        Prefs p(path());
        ASSERT_TRUE(p.set_int("a", 1));
        ASSERT_TRUE(p.set_int("b", 2));
        ASSERT_TRUE(p.delete_key("a"));
        ASSERT_TRUE(p.delete_key("never there"));
    }
    {
        Prefs p(path());
        EXPECT_FALSE(p.has_key("a"));
        EXPECT_EQ(p.get_int("b"), 2);
        ASSERT_TRUE(p.delete_all());
        EXPECT_TRUE(p.all().empty());
        ASSERT_TRUE(p.set_int("after", 3));
    }
    Prefs p(path());
    EXPECT_EQ(p.all().size(), 1u);
    EXPECT_EQ(p.get_int("after"), 3);
}

TEST_F(PrefsTest, UncommittedTransactionChangesNeitherDiskNorMemory) {
    Prefs p(path());
    ASSERT_TRUE(p.set_string("kept", "before"));
    ASSERT_TRUE(p.set_int("doomed", 1));
    {
        Prefs::Transaction tx(p);
        ASSERT_TRUE(p.set_string("kept", "during"));
        ASSERT_TRUE(p.delete_key("doomed"));
        ASSERT_TRUE(p.set_float("new", 1.5f));
        EXPECT_EQ(p.get_string("kept"), "during");  // the group sees its own writes
    }
    const auto check = [](const Prefs& q) {
        EXPECT_EQ(q.get_string("kept"), "before");
        EXPECT_EQ(q.get_int("doomed"), 1);
        EXPECT_FALSE(q.has_key("new"));
        EXPECT_EQ(q.all().size(), 2u);
    };
    check(p);
    check(Prefs(path()));
}

TEST_F(PrefsTest, InnerTransactionRollsBackAloneInsideACommittedOuterOne) {
    Prefs p(path());
    {
        Prefs::Transaction outer(p);
        ASSERT_TRUE(p.set_int("outer", 1));
        {
            Prefs::Transaction inner(p);
            ASSERT_TRUE(p.set_int("inner", 2));
        }
        EXPECT_FALSE(p.has_key("inner"));
        ASSERT_TRUE(p.set_int("outer.after", 3));
        ASSERT_TRUE(outer.commit());
    }
    Prefs again(path());
    EXPECT_EQ(again.get_int("outer"), 1);
    EXPECT_EQ(again.get_int("outer.after"), 3);
    EXPECT_FALSE(again.has_key("inner"));
}

// A trigger makes the database refuse chosen writes, standing in for a full disk or an I/O error.
TEST_F(PrefsTest, RefusedWriteLogsAndLeavesMemoryAsOnDisk) {
    sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'locked' "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
        "CREATE TRIGGER keep BEFORE DELETE ON prefs WHEN OLD.key = 'fixed' "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
        "INSERT INTO prefs VALUES('fixed', 1, 5);");
    Prefs p(path());
    LogCapture log;

    const Prefs::Result refused = p.set_string("locked", "x");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "disk says no");  // the store's reason, for the driver's message
    EXPECT_FALSE(p.has_key("locked"));
    EXPECT_FALSE(p.delete_key("fixed"));
    EXPECT_EQ(p.get_int("fixed"), 5);
    EXPECT_FALSE(p.delete_all());
    EXPECT_EQ(p.get_int("fixed"), 5);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "Preferences write failed: disk says no");
    EXPECT_TRUE(p.set_int("free", 1));  // the store stays usable
}

TEST_F(PrefsTest, RefusedWriteInsideATransactionDoomsTheWholeGroup) {
    sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'locked' "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
    Prefs p(path());
    LogCapture log;
    {
        Prefs::Transaction tx(p);
        ASSERT_TRUE(p.set_int("first", 1));
        EXPECT_FALSE(p.set_int("locked", 2));
        EXPECT_FALSE(p.set_int("later", 3));  // must not land as a commit of its own
        const Prefs::Result commit = tx.commit();
        EXPECT_FALSE(commit);
        EXPECT_EQ(commit.error(), "disk says no");  // the first cause, not a later symptom
    }
    EXPECT_TRUE(p.all().empty());
    EXPECT_TRUE(Prefs(path()).all().empty());
}

TEST_F(PrefsTest, FileThatIsNotAStoreThrowsInsteadOfBeingReplaced) {
    {
        std::ofstream junk(path(), std::ios::binary);
        junk << std::string(4096, 'x');
    }
    EXPECT_THROW(Prefs p(path()), std::runtime_error);
    EXPECT_EQ(std::filesystem::file_size(path()), 4096u);
    // A folder where the file should be.
    std::filesystem::create_directory(path("folder.db"));
    EXPECT_THROW(Prefs p(path("folder.db")), std::runtime_error);
}

TEST_F(PrefsTest, ANewStoreIsMadeWholeBesideItsPlaceAndNothingIsLeftThere) {
    // What an earlier start that died while making the store left: its half-made file and a log that
    // SQLite would replay into the new file if it were still there.
    const std::string fresh = path().string() + ".new";
    for (const char* suffix : {"", "-wal"}) {
        std::ofstream junk(fresh + suffix, std::ios::binary);
        junk << std::string(4096, 'x');
    }
    // And the log of a store that was removed by hand (a reset), which would bring its keys back.
    {
        Prefs old(path());
        ASSERT_TRUE(old.set_int("old", 1).ok());
        ASSERT_TRUE(std::filesystem::exists(path().string() + "-wal"));
        std::filesystem::copy_file(path().string() + "-wal", path().string() + ".kept-wal");
    }
    std::filesystem::remove(path());
    std::filesystem::rename(path().string() + ".kept-wal", path().string() + "-wal");
    {
        Prefs p(path());
        EXPECT_TRUE(p.all().empty());
        ASSERT_TRUE(p.set_int("a", 7).ok());
    }
    for (const auto& f : std::filesystem::directory_iterator(path().parent_path()))
        EXPECT_EQ(f.path().string().find(".new"), std::string::npos) << f.path() << " was left";
    EXPECT_EQ(Prefs(path()).all().size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A store in write-ahead-log mode with the table, as one made in place.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto text = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    };
    EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(text("SELECT value FROM prefs WHERE key = 'a'"), "7");
    sqlite3_close(db);
    EXPECT_EQ(Prefs(path()).get_int("a"), 7);
}

// A start that stores nothing (a first start) makes no file and runs no SQLite: the first write makes
// the store. Until then keys read as absent, a store another connection made is read, and a folder that
// went or was replaced refuses the write as it would for a store made earlier.
TEST_F(PrefsTest, NothingIsMadeBeforeTheFirstWrite) {
    {
        Prefs p(path());
        EXPECT_EQ(p.get_int("a", 3), 3);
        EXPECT_FALSE(p.has_key("a"));
        EXPECT_TRUE(p.all().empty());
        EXPECT_TRUE(p.numbers("h_").empty());
        EXPECT_FALSE(std::filesystem::exists(path()));
        Prefs other(path());
        ASSERT_TRUE(other.set_int("b", 5));
        EXPECT_EQ(p.get_int("b"), 5);
        ASSERT_TRUE(p.set_int("a", 1));
    }
    EXPECT_EQ(Prefs(path()).get_int("a"), 1);

    const std::filesystem::path folder = path().parent_path() / "data";
    Prefs late(folder / "prefs.db");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
    const Prefs::Result gone = late.set_int("a", 1);
    EXPECT_FALSE(gone);
    EXPECT_NE(gone.error().find("is gone"), std::string::npos) << gone.error();
    {
        Prefs::Transaction t(late);
        EXPECT_FALSE(late.set_int("a", 2));
        EXPECT_FALSE(t.commit());
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(Prefs(folder / "prefs.db").set_int("theirs", 1));
    const Prefs::Result replaced = late.set_int("a", 3);
    EXPECT_FALSE(replaced);
    EXPECT_NE(replaced.error().find("was replaced"), std::string::npos) << replaced.error();
    EXPECT_FALSE(late.has_key("theirs"));
    EXPECT_EQ(Prefs(folder / "prefs.db").all().size(), 1u);
}

TEST_F(PrefsTest, ReadsInsideATransactionSeeWhatAnotherConnectionCommitted) {
    Prefs p(path());
    ASSERT_TRUE(p.set_int("count", 1));
    EXPECT_EQ(p.get_int("count"), 1);  // now in the cache
    sql("UPDATE prefs SET value = 7 WHERE key = 'count'");
    Prefs::Transaction tx(p);
    EXPECT_EQ(p.get_int("count"), 7);
    ASSERT_TRUE(p.set_int("count", 8));
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(Prefs(path()).get_int("count"), 8);
}

TEST_F(PrefsTest, ManyKeysAreReadOnDemandAndStayCorrectPastTheCache) {
    {
        Prefs p(path());
        Prefs::Transaction tx(p);
        for (int i = 0; i < 3000; ++i) ASSERT_TRUE(p.set_float("k" + std::to_string(i), static_cast<float>(i)));
        ASSERT_TRUE(tx.commit());
    }
    Prefs p(path());
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3000; i += 7) ASSERT_EQ(p.get_float("k" + std::to_string(i), -1), static_cast<float>(i));
    ASSERT_TRUE(p.delete_key("k14"));
    EXPECT_FALSE(p.has_key("k14"));
    EXPECT_EQ(p.all().size(), 2999u);
}

TEST_F(PrefsTest, NumberedKeys) {
    Prefs p(path());
    for (const char* k : {"h_km_0", "h_km_2", "h_km_10", "h_km_007", "h_km_", "h_km_3x", "h_km_99999999999",
                          "h_km_2147483647", "h_kmx_50", "h_km_Promotional_40", "other"})
        ASSERT_TRUE(p.set_float(k, 1));
    // Leading zeros, letters, numbers past the entry range and other prefixes are not entries.
    EXPECT_EQ(p.max_number("h_km_"), 10);
    EXPECT_EQ(p.max_number("h_time_"), std::nullopt);
    EXPECT_EQ(p.max_number("h_km_Promotional_"), 40);
    EXPECT_EQ(p.numbers("h_km_"), (std::vector<std::int32_t>{0, 2, 10}));  // in number order, not key order
    EXPECT_EQ(p.numbers("h_time_"), std::vector<std::int32_t>{});
    // The same entries with what they hold, read at once; of any type.
    ASSERT_TRUE(p.set_int("h_km_2", 7));
    ASSERT_TRUE(p.set_string("h_km_10", "ten"));
    const auto values = p.numbered_values("h_km_");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], (std::pair<std::int32_t, Prefs::Value>{0, 1.0f}));
    EXPECT_EQ(values[1], (std::pair<std::int32_t, Prefs::Value>{2, std::int32_t{7}}));
    EXPECT_EQ(values[2], (std::pair<std::int32_t, Prefs::Value>{10, std::string("ten")}));
    EXPECT_TRUE(p.numbered_values("h_time_").empty());
    ASSERT_TRUE(p.delete_numbered("h_km_"));
    EXPECT_EQ(p.max_number("h_km_"), std::nullopt);
    for (const char* gone : {"h_km_0", "h_km_2", "h_km_10", "h_km_007", "h_km_99999999999", "h_km_2147483647"})
        EXPECT_FALSE(p.has_key(gone)) << gone;
    for (const char* kept : {"h_km_", "h_km_3x", "h_kmx_50", "h_km_Promotional_40", "other"})
        EXPECT_TRUE(p.has_key(kept)) << kept;
}

// Root may write any file, so the store is opened by an unprivileged child as a user would.
TEST_F(PrefsTest, StoreFileThatCanOnlyBeReadIsRefused) {
    sql("SELECT 1");
    ASSERT_EQ(::chmod(path().c_str(), 0444), 0);
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        for (const auto& f : std::filesystem::directory_iterator(path().parent_path()))
            ASSERT_EQ(::chown(f.path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(path().parent_path().c_str(), nobody, nobody), 0);
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(fds[0]);
        if (::geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(3);
        std::string message;
        int code = 0;
        try {
            Prefs p(path());
            code = 1;
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        if (write(fds[1], message.data(), message.size()) < 0) _exit(4);
        _exit(code);
    }
    close(fds[1]);
    std::string message;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-only store was opened";
    EXPECT_NE(message.find("can only be read"), std::string::npos) << message;
    // The same file, writable again, opens.
    ASSERT_EQ(::chmod(path().c_str(), 0644), 0);
    EXPECT_NO_THROW(Prefs p(path()));
}

TEST_F(PrefsTest, OneLockPerFolderAndNoneLeftBehind) {
    const std::filesystem::path folder = path().parent_path();
    {
        FolderLock first(folder);
        try {
            FolderLock second(folder);
            ADD_FAILURE() << "a second lock on the same folder was taken";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("is in use by another taximeter (process " + std::to_string(getpid()) + ")"),
                      std::string::npos)
                << what;
        }
    }
    EXPECT_NO_THROW(FolderLock again(folder));
    // A holder that is killed leaves no lock: the kernel drops it with the process.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        FolderLock held(folder);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_NO_THROW(FolderLock after_kill(folder));
}

}  // namespace

// Each stored key has one owner: a second owner of a key, or of a key a pattern covers, is named.
TEST(KeyOwners, EachKeyHasOneOwnerAndClashesAreNamed) {
    KeyOwners owners;
    EXPECT_TRUE(owners.declare("History", {{"length_history"}, numbered_key("h_bill_"), numbered_key("h_price_km_")}).empty());
    EXPECT_TRUE(owners.declare("History", {{"length_history"}}).empty());  // the same owner again
    // Another prefix that only starts like one: "h_price_km_Promotional_7" is no number after "h_price_km_".
    EXPECT_TRUE(owners.declare("Other", {numbered_key("h_price_km_Promotional_"), {"h_bill"}, {"h_bill_x"}, {"slot_3"}}).empty());

    struct Case {
        StoredKey key;
        const char* clash;
    };
    const Case cases[] = {
        {{"length_history"}, "Login declares the stored key length_history, which History owns"},
        {{"h_bill_3"}, "Login declares the stored key h_bill_3, which History owns"},
        {numbered_key("h_bill_"), "Login declares the stored key h_bill_N, which History owns"},
        {numbered_key("h_bill_1"), "Login declares the stored key h_bill_1N, which History owns"},  // h_bill_12 is both
        {numbered_key("slot_"), "Login declares the stored key slot_N, which Other owns"},  // covers slot_3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clash);
        KeyOwners o = owners;
        const auto clashes = o.declare("Login", {c.key});
        ASSERT_EQ(clashes.size(), 1u);
        EXPECT_EQ(clashes[0], c.clash);
    }

    EXPECT_EQ(*owners.owner_of("h_bill_12"), "History");
    EXPECT_EQ(*owners.owner_of("h_price_km_0"), "History");
    EXPECT_EQ(*owners.owner_of("h_price_km_Promotional_0"), "Other");
    EXPECT_EQ(*owners.owner_of("length_history"), "History");
    for (const char* free_key : {"h_bill_", "h_bill_1x", "h_bill_-1", "caption_fare", "length_history2", ""})
        EXPECT_EQ(owners.owner_of(free_key), nullptr) << free_key;
}
