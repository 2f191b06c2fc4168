/*
 * Checks the process-wide log from outside, through the file it writes and the lines its listeners
 * receive. The tests share one Log::instance(), so each has to undo what it set: close the file,
 * remove its listeners and turn stderr back on. The full-disk test needs a small file system of
 * its own and is skipped where none can be mounted.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/small_disk.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Opens the file separately, so it sees only what the log has already handed to the system. A file
// that can't be opened reads as "".
std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Log, FileIsCreatedInNewFoldersAndAppendedToAcrossOpens) {
    QTemporaryDir dir;
    const auto file = std::filesystem::path(dir.path().toStdString()) / "logs" / "today" / "taxi.log";
    Log& log = Log::instance();
    log.set_stderr(false);
    log.open_file(file);
    log.write("first");
    // Readable before closing: each line is flushed as it is written.
    EXPECT_EQ(read_all(file), "first\n");
    // Reopens without closing first; truncating here would lose "first".
    log.open_file(file);
    log.write("second");
    log.close_file();
    log.write("not in the file");
    log.set_stderr(true);
    EXPECT_EQ(read_all(file), "first\nsecond\n");
}

TEST(Log, ListenersGetEveryLineInOrderUntilRemoved) {
    Log& log = Log::instance();
    log.set_stderr(false);
    std::vector<std::string> seen;
    // Both callbacks hold seen by reference, so they must be removed before it goes out of scope.
    const int a = log.add_listener([&](std::string_view l) { seen.push_back("a:" + std::string(l)); });
    const int b = log.add_listener([&](std::string_view l) { seen.push_back("b:" + std::string(l)); });
    log.write("one");
    log.remove_listener(a);
    log_line("two");
    log.remove_listener(b);
    log.write("three");
    log.set_stderr(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:one", "b:one", "b:two"}));
}

TEST(Log, AFullDiskLosesLinesButNotTheAppAndWritingResumesWithRoom) {
    SmallDisk disk("64k");
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const auto file = disk.root() / "taxi.log";
    Log& log = Log::instance();
    log.set_stderr(false);
    std::vector<std::string> seen;
    const int id = log.add_listener([&](std::string_view l) { seen.emplace_back(l); });
    log.open_file(file);
    log.write("before");
    ASSERT_TRUE(disk.fill());
    // Each line takes 112 bytes with its newline, so 2000 lines come to 224,000 bytes, more than
    // three times the whole disk.
    for (int i = 0; i < 2000; ++i) log.write("while full " + std::string(100, 'x'));
    // The file is not reopened after room returns: the log has to recover on the handle it holds.
    disk.free_filler();
    log.write("after");
    log.close_file();
    log.remove_listener(id);
    log.set_stderr(true);
    // One line before, 2000 while full and one after.
    EXPECT_EQ(seen.size(), 2002u);  // listeners lose nothing
    const std::string text = read_all(file);
    EXPECT_EQ(text.rfind("before\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 6), "after\n");
}

}  // namespace
