#include "platform/log.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

}  // namespace
