// End to end: the built app started with no network, the network coming back, as a script drives it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {
// Runs the app once on the script and returns its JSON dumps in the order printed. When popen
// fails the result is empty, which the caller notices by the count.
std::vector<nlohmann::json> dumps_of(const std::string& data, const std::string& script, const std::string& extra) {
    const std::string file = data + "/script.txt";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before popen starts the app that reads it.
    std::ofstream(file) << script;
    const std::string cmd = std::string(TAXIMETER_BIN) + " --headless --data " + data + " --script " + file + " " +
                            extra + " 2>/dev/null";
    std::vector<nlohmann::json> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::string line;
    char buf[65536];
    while (fgets(buf, sizeof buf, p)) {
        line += buf;
        // fgets hands over at most 65535 characters at a time, so a longer dump comes in pieces: a
        // 100000-character line takes two rounds before its newline ends it.
        if (line.back() != '\n') continue;
        // Other output lines are skipped; a line that opens with a brace but is not valid JSON
        // throws.
        if (line.rfind("{", 0) == 0) out.push_back(nlohmann::json::parse(line));
        line.clear();
    }
    pclose(p);
    return out;
}

// Name and text must match in the same entry, and exactly. The dump is const, so "texts" has to
// exist: operator[] cannot add it here.
bool shown_text(const nlohmann::json& d, const std::string& name, const std::string& text) {
    for (const auto& t : d["texts"])
        if (t[0] == name && t[1] == text) return true;
    return false;
}
bool shown_button(const nlohmann::json& d, const std::string& name) {
    for (const auto& b : d["buttons"])
        if (b == name) return true;
    return false;
}
}  // namespace

TEST(DriverConnect, OfflineStartUpThenTheNetworkComesBack) {
    QTemporaryDir dir;
    // Frame takes a step in seconds and a count: 9 steps of 0.5 make 4.5 s, 2 more make 5.5 s, so
    // the two dumps lie on either side of the next look at the network.
    const auto d = dumps_of(dir.path().toStdString(),
                            "dump\n"           // 0: the lost-connection message
                            "online yes\n"
                            "frame 0.5 9\n"
                            "dump\n"           // 1: 4.5 s: not looked again yet
                            "frame 0.5 2\n"
                            "dump\n",          // 2: 5.5 s: back online
                            "--offline");
    // Stops the test here on a missing dump, since the lines below index d[0] to d[2].
    ASSERT_EQ(d.size(), 3u);
    EXPECT_TRUE(d[0]["panels"]["panel_msg"]);
    EXPECT_TRUE(shown_text(d[0], "msg_title", "Lost Internet connection"));
    EXPECT_TRUE(shown_text(d[0], "txt_btn_msg", "Try checking again!"));
    EXPECT_FALSE(shown_button(d[0], "btn_show_sel_lang"));  // the language list needs the server
    EXPECT_TRUE(d[1]["panels"]["panel_msg"]);
    EXPECT_FALSE(d[2]["panels"]["panel_msg"]);
    EXPECT_FALSE(d[2]["panels"]["Canvas_bramik"]);
    EXPECT_TRUE(shown_button(d[2], "btn_show_sel_lang"));
}
