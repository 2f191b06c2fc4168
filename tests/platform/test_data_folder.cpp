// The data folder against someone who tampers with it, on real folders, links and modes: links planted
// for the lock, the log or the store, a folder someone else made, a store that can only be read, and a
// folder deleted or replaced while the store is open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so comparing with known content also fails
// when the file has vanished.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// lstat reports on a link itself, not its target. The failure value has a bit outside 07777, so a
// missing file can't match an expected mode.
unsigned mode_of(const fs::path& p) {
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000000;
}

// Runs `body` in a child process as an unprivileged user (root may write any file), with `owned` handed
// to that user first; the child's text and exit status come back.
struct ChildResult {
    // Stays -1 when the child could not be started or did not exit normally.
    int status = -1;
    std::string text;
};
// Without root nothing is handed over and the body runs as the current user. A path in `owned` may
// have vanished, since callers reuse a list after deleting a file from it; any other chown failure
// returns the default result with status -1.
ChildResult as_user(const std::vector<fs::path>& owned, const std::function<std::string()>& body) {
    const uid_t nobody = 65534;
    if (::geteuid() == 0)
        for (const fs::path& p : owned)
            if (::lchown(p.c_str(), nobody, nobody) != 0 && errno != ENOENT) return {};
    // The child works on a copy of the memory, so its text has to come back through a pipe.
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. The child leaves through _exit throughout, so it neither runs the test program's
        // exit handlers nor flushes output buffers copied from the parent.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
        const std::string text = body();
        if (::write(fds[1], text.data(), text.size()) < 0) ::_exit(4);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[512];
    // Reading ends when the last write end closes, which is why the parent closes its own copy
    // first. Draining the pipe before waitpid keeps a long text from filling it and leaving both
    // processes waiting for each other.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

// Returns the refusal's message, or "opened"; a store that did open is closed again before the
// return.
std::string open_error(const fs::path& store) {
    try {
        Prefs p(store);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "opened";
}

// Each test gets a fresh temporary folder, which is removed with the fixture.
class DataFolderTest : public ::testing::Test {
protected:
    fs::path dir() const { return fs::path(tmp_.path().toStdString()); }
    QTemporaryDir tmp_;
};

}  // namespace

TEST_F(DataFolderTest, PlantedLinksAreRefusedAndWhatTheyPointAtIsUntouched) {
    const fs::path victim = dir() / "victim.txt";
    const fs::path folder = dir() / "data";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    struct Case {
        const char* name;
        // Returns the reason for the refusal. On success it returns "taken", "opened" or, for the
        // log, an empty string, none of which contains the expected "symbolic link".
        std::function<std::string()> open;
    };
    const Case cases[] = {
        {"taximeter.lock",
         [&] {
             try {
                 FolderLock lock(folder);
             } catch (const std::runtime_error& e) {
                 return std::string(e.what());
             }
             return std::string("taken");
         }},
        {"taximeter.log",
         [&] {
             // The log is one instance for the whole process, so its stderr output is switched
             // back on before returning.
             Log& log = Log::instance();
             log.set_stderr(false);
             std::string why = log.open_file(folder / "taximeter.log");
             // Written although the open was refused, to show that a refused log holds no handle
             // on the victim.
             log.write("a line that must not reach the victim");
             log.close_file();
             log.set_stderr(true);
             return why;
         }},
        {"prefs.sqlite", [&] { return open_error(folder / "prefs.sqlite"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(victim) << "precious"; }
        fs::create_symlink(victim, folder / c.name);
        const std::string why = c.open();
        EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
        EXPECT_EQ(read_all(victim), "precious");
        // Removes the link, not the victim, and frees the name; the mkfifo below needs
        // taximeter.lock to be unused.
        fs::remove(folder / c.name);
    }
    // A FIFO as the lock neither hangs the start nor is taken for a lock.
    ASSERT_EQ(::mkfifo((folder / "taximeter.lock").c_str(), 0600), 0);
    try {
        FolderLock lock(folder);
        ADD_FAILURE() << "a FIFO was taken as the lock";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("not a plain file"), std::string::npos) << e.what();
    }
}

// Neither "new" nor "data" exists yet, so taking the lock has to make both levels, and the mode of
// the outer one is checked as well.
TEST_F(DataFolderTest, WhatTheAppMakesIsForItsUserAlone) {
    const fs::path folder = dir() / "new" / "data";
    const FolderLock lock(folder);
    Prefs prefs(folder / "prefs.sqlite");
    ASSERT_TRUE(prefs.set_string("k", "v"));
    Log::instance().set_stderr(false);
    EXPECT_EQ(Log::instance().open_file(folder / "taximeter.log"), "");
    Log::instance().write("line");
    Log::instance().close_file();
    Log::instance().set_stderr(true);
    ASSERT_TRUE(Files(folder).save("avatar", {1, 2, 3}));
    for (const fs::path& f : {dir() / "new", folder})
        EXPECT_EQ(mode_of(f), 0700u) << f;
    // The -wal and -shm files exist while SQLite has the store open, so the modes are read while
    // `prefs` is still alive.
    for (const char* name : {"taximeter.lock", "prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm", "taximeter.log", "avatar"})
        EXPECT_EQ(mode_of(folder / name), 0600u) << name;
}

TEST_F(DataFolderTest, AFolderOthersMadeOrMayWriteIsRefused) {
    const fs::path folder = dir() / "meter";  // as another user pre-creates /tmp/meter
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    try {
        FolderLock lock(folder);
        ADD_FAILURE() << "a folder every user may write was used";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("can be written by every user"), std::string::npos) << e.what();
    }
    // The refusal must come before the lock file is made, or the folder would be left with a file
    // in it.
    EXPECT_FALSE(fs::exists(folder / "taximeter.lock"));
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    // Clears the write permission for others first, so that the ownership is the one thing left to
    // refuse.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    try {
        FolderLock lock(folder);
        ADD_FAILURE() << "another user's folder was used";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("belongs to another user"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(folder / "taximeter.lock"));
}

TEST_F(DataFolderTest, AStoreThatCannotBeWrittenIsRefusedBeforeAnythingIsMade) {
    const fs::path folder = dir() / "data";
    fs::create_directory(folder);
    const fs::path store = folder / "prefs.sqlite";
    {
        // Closed at the end of this block, so each case starts from an existing store that nobody
        // has open.
        Prefs p(store);
        ASSERT_TRUE(p.set_string("k", "v"));
    }
    struct Case {
        const char* name;
        std::function<void()> make;  // what is made read-only
        const char* said;
    };
    const Case cases[] = {
        {"the store", [&] { ::chmod(store.c_str(), 0444); }, "can only be read"},
        {"its -wal file",
         [&] {
             std::ofstream(folder / "prefs.sqlite-wal").flush();
             ::chmod((folder / "prefs.sqlite-wal").c_str(), 0444);
         },
         "prefs.sqlite-wal can only be read"},
        {"its folder", [&] { ::chmod(folder.c_str(), 0555); }, "can only be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Listed after make(), so a planted -wal file is handed over too. The temporary folder
        // itself is included because it is private to its owner, and the child could not otherwise
        // reach what is inside.
        std::vector<fs::path> owned = {dir(), folder};
        for (const auto& f : fs::directory_iterator(folder)) owned.push_back(f.path());
        // Counted after make(), so the planted -wal file is part of the expected number.
        const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        const ChildResult r = as_user(owned, [&] { return open_error(store); });
        ASSERT_EQ(r.status, 0);
        EXPECT_NE(r.text.find(c.said), std::string::npos) << r.text;
        // Nothing was made beside it, so making it writable is all it takes.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);
        ::chmod(folder.c_str(), 0700);
        ::chmod(store.c_str(), 0600);
        // Does nothing in the cases without a -wal file. `owned` may still name the removed file,
        // which as_user tolerates.
        fs::remove(folder / "prefs.sqlite-wal");
        const ChildResult again = as_user(owned, [&] { return open_error(store); });
        EXPECT_EQ(again.text, "opened");
    }
}

TEST_F(DataFolderTest, AStoreWhoseFolderIsDeletedOrReplacedRefusesWrites) {
    const fs::path folder = dir() / "data";
    // Stays open through the whole test; on Linux, deleting an open file removes its name while
    // the handle goes on working, so a write could seem to succeed and be lost.
    Prefs first(folder / "prefs.sqlite");
    ASSERT_TRUE(first.set_int("length_history", 1));

    fs::remove_all(folder);
    const Prefs::Result gone = first.set_int("length_history", 2);
    EXPECT_FALSE(gone);
    EXPECT_NE(gone.error().find("is gone"), std::string::npos) << gone.error();
    {
        // A transaction can still be begun on the lost store, but both the write and the commit
        // must report failure.
        Prefs::Transaction t(first);
        EXPECT_FALSE(first.set_int("h_km_1", 5));
        EXPECT_FALSE(t.commit());
    }

    // A second store on the folder made again works on its own; the first still refuses, and nothing
    // it was asked to write reaches the new file.
    Prefs second(folder / "prefs.sqlite");
    EXPECT_TRUE(second.set_int("length_history", 7));
    const Prefs::Result replaced = first.set_int("length_history", 3);
    EXPECT_FALSE(replaced);
    EXPECT_NE(replaced.error().find("was replaced"), std::string::npos) << replaced.error();
    // Refused like the writes; the 7 read back through `second` shows that the new file was not
    // emptied.
    EXPECT_FALSE(first.delete_all());
    EXPECT_EQ(second.get_int("length_history"), 7);
    EXPECT_FALSE(second.has_key("h_km_1"));
    {
        // A transaction begun before the folder goes is not committed into the file that went.
        Prefs::Transaction t(second);
        // Succeeds because the file is still in place, so the loss has to be noticed by the commit
        // itself.
        EXPECT_TRUE(second.set_int("h_km_0", 1));
        // A rename leaves the file intact under another name, so the error must come from the
        // store's own path being empty: "is gone", not "was replaced".
        fs::rename(folder / "prefs.sqlite", dir() / "moved.sqlite");
        const Prefs::Result r = t.commit();
        EXPECT_FALSE(r);
        EXPECT_NE(r.error().find("is gone"), std::string::npos) << r.error();
    }
    EXPECT_FALSE(second.has_key("h_km_0"));  // rolled back, in the file it has open
}

TEST_F(DataFolderTest, TheFileCacheDoesNotWriteIntoAFolderMadeAgain) {
    const fs::path folder = dir() / "data";
    fs::create_directory(folder);
    // Made while the first folder exists; the later folder has the same path but is a different
    // one, and that must be enough to refuse.
    const Files files(folder);
    ASSERT_TRUE(files.save("avatar", {1}));
    fs::remove_all(folder);
    fs::create_directory(folder);
    { std::ofstream(folder / "lang_icon") << "theirs"; }
    // Both calls must fail without side effects: no "avatar" appears in the new folder, and the
    // "lang_icon" placed there keeps its content.
    EXPECT_FALSE(files.save("avatar", {2}));
    EXPECT_FALSE(files.remove("lang_icon"));
    EXPECT_FALSE(fs::exists(folder / "avatar"));
    EXPECT_EQ(read_all(folder / "lang_icon"), "theirs");
}
