// What a newcomer meets first: the command line's answers before any window, and the example scripts run
// exactly as their headers say.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/devserver.h"

namespace {
struct Outcome {
    int status = -1;
    std::string out;  // standard output and error together
};

Outcome run_shell(const std::string& cmd) {
    Outcome r;
    FILE* p = popen((cmd + " 2>&1 </dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
}  // namespace

TEST(Start, TheCommandLineAnswersBeforeAnyWindowIsNeeded) {
    QTemporaryDir dir;
    const std::string bin = TAXIMETER_BIN;
    const std::string data = " --data " + dir.path().toStdString();
    // No display at all, and a display that is not there: one line that says what to do, nothing of Qt's.
    const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    const std::string gone_display = "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4093 ";
    struct Case {
        std::string cmd;
        int status;
        std::string says;  // the whole first line
    };
    const Case cases[] = {
        {no_display + bin + data, 1,
         "taximeter: no display to open the window on (DISPLAY is not set): start it on a desktop or phone session, "
         "or run it with --headless (see --help)"},
        {gone_display + bin + data, 1,
         "taximeter: no display to open the window on (cannot reach DISPLAY :4093): start it on a desktop or phone "
         "session, or run it with --headless (see --help)"},
        {no_display + bin + " --version", 0, "taximeter " TAXIMETER_VERSION},
        {no_display + bin + " --server notaurl" + data, 2,
         "taximeter: --server notaurl is not a server address: give its base URL, e.g. http://127.0.0.1:8765"},
        {bin + " --headless --server ftp://127.0.0.1:8765" + data, 2,
         "taximeter: --server ftp://127.0.0.1:8765 is not a server address: give its base URL, e.g. "
         "http://127.0.0.1:8765"},
        {bin + " --headless --server http://127.0.0.1:8765/?a=1" + data, 2,
         "taximeter: --server http://127.0.0.1:8765/?a=1 is not a server address: give its base URL, e.g. "
         "http://127.0.0.1:8765"},
        // Usable addresses start the app; with no runtime folder from the session, Qt says nothing about it.
        {"env -u XDG_RUNTIME_DIR " + bin + " --headless --server http://127.0.0.1:8765" + data, 0, ""},
        {"env -u XDG_RUNTIME_DIR " + bin + " --headless --server HTTPS://meter.example/api/" + data, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        const Outcome r = run_shell(c.cmd);
        EXPECT_EQ(r.status, c.status);
        const auto lines = lines_of(r.out);
        if (c.says.empty()) {
            EXPECT_TRUE(lines.empty()) << r.out;
        } else {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], c.says);
            // Without a display, that line is all there is (a refused option is followed by the usage).
            if (c.status == 1) {
                EXPECT_EQ(lines.size(), 1u) << r.out;
            }
        }
    }
}

// Each example names, in its header, the one command that runs it from the project's folder. That very
// command is run here (in a scratch folder that sees the project's examples and assets, against a fresh
// server, on a fresh --data), and must run clean and show what the example is about.
TEST(Start, EveryExampleRunsByTheCommandInItsHeader) {
    const std::filesystem::path src = TAXI_SOURCE_DIR;
    // What each example's readings show when it worked; an example missing here fails the test.
    const std::map<std::string, std::string> shows = {
        {"demo-trip.txt", "| price/km 12 |"},
        {"drive-trip.txt", "| price/km 12 |"},
        {"language-trip.txt", "| price/km 12.5 |"},  // the display draws the comma as a point
        {"location-states.txt", "| km 0.56"},
        {"app-list-screens.txt", ""},  // screenshots only, no trip: it runs without an error
    };
    taxi_test::DevServer server;
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(src / "examples")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++seen;
        std::ifstream in(entry.path());
        std::vector<std::string> commands;
        for (std::string l; std::getline(in, l) && l.rfind('#', 0) == 0;) {
            const size_t p = l.find("build/release/src/taximeter ");
            if (p != std::string::npos && l.find_first_not_of("# ") == p) commands.push_back(l.substr(p));
        }
        ASSERT_EQ(commands.size(), 1u) << "the header gives no single command";
        std::istringstream words(commands[0]);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);

        QTemporaryDir scratch;
        const std::filesystem::path here = scratch.path().toStdString();
        std::filesystem::create_directory_symlink(src / "examples", here / "examples");
        std::filesystem::create_directory_symlink(src / "assets", here / "assets");
        std::filesystem::create_directory(here / "run-data");
        std::string cmd = "cd " + here.string() + " && " + TAXIMETER_BIN;
        bool has_data = false, has_script = false;
        for (size_t i = 1; i < args.size(); ++i) {
            std::string a = args[i];
            if (i > 1 && args[i - 1] == "--data") {
                has_data = a.rfind("run-data/", 0) == 0;  // its own folder, never the user's real one
            } else if (i > 1 && args[i - 1] == "--server") {
                a = server.base_url();
            } else if (i > 1 && args[i - 1] == "--script") {
                has_script = a == "examples/" + name;
            }
            cmd += " " + a;
        }
        EXPECT_TRUE(has_data) << commands[0];
        EXPECT_TRUE(has_script) << commands[0];
        const Outcome r = run_shell(cmd);
        EXPECT_EQ(r.status, 0) << r.out;
        std::string last_display;
        for (const auto& l : lines_of(r.out)) {
            EXPECT_NE(l.rfind("error: ", 0), 0u) << l;
            if (l.rfind("display: ", 0) == 0) last_display = l;
        }
        ASSERT_TRUE(shows.count(name)) << "say in this test what the example shows";
        if (shows.at(name).empty()) continue;
        EXPECT_NE(last_display.find(shows.at(name)), std::string::npos) << last_display;
        EXPECT_EQ(last_display.find("| km 0.00"), std::string::npos) << "the trip went nowhere: " << last_display;
    }
    EXPECT_EQ(seen, static_cast<int>(shows.size()));
}

// The start scene imports no Qt Quick Controls: the meter's first frame is drawn with Qt Quick's own
// items, and the Controls the panels use are imported after it (ahead of the first panel, or by it).
TEST(Start, TheFirstFrameImportsNoControlsAndThePanelsStillGetThem) {
    QTemporaryDir dir;
    const std::string script = dir.path().toStdString() + "/first.txt";
    std::ofstream(script) << "shot " << dir.path().toStdString() << "/first.png\nsay FIRST FRAME DRAWN\n"
                          << "frame 0.016 3\ntap btn_show_setting\ndump\n";
    const Outcome r = run_shell("QML_IMPORT_TRACE=1 QT_MESSAGE_PATTERN='%{message}' " + std::string(TAXIMETER_BIN) +
                                " --headless --data " + dir.path().toStdString() + "/data --script " + script);
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t drawn = r.out.find("FIRST FRAME DRAWN");
    ASSERT_NE(drawn, std::string::npos) << r.out;
    const std::string before = r.out.substr(0, drawn), after = r.out.substr(drawn);
    // The trace is there: the scene's own imports are in it.
    EXPECT_NE(before.find("qrc:/qml/MeterScreen.qml \"QtQuick.Layouts\""), std::string::npos) << before;
    for (const char* module : {"\"QtQuick.Controls", "\"QtQuick.Templates"})
        EXPECT_EQ(before.find(module), std::string::npos) << module << " imported before the first frame";
    EXPECT_NE(after.find("\"QtQuick.Controls.Basic\""), std::string::npos);
    EXPECT_NE(after.find("\"panel_setting\":true"), std::string::npos) << "the settings screen did not open";
}
