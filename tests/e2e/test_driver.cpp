// End to end: the built app run headless from driver scripts, read back through its JSON dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {
struct AppRun {
    std::vector<nlohmann::json> dumps;
    std::vector<std::string> errors;
    std::vector<std::string> other;
    int status = -1;
};

AppRun run_app(const std::string& data, const std::string& script, const std::string& extra = "") {
    const std::string file = data + "/script.txt";
    std::ofstream(file) << script;
    const std::string cmd = std::string(TAXIMETER_BIN) + " --headless --data " + data + " --script " + file + " " +
                            extra + " 2>/dev/null";
    AppRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string line;
    char buf[65536];
    while (fgets(buf, sizeof buf, p)) {
        line += buf;
        if (line.back() != '\n') continue;
        line.pop_back();
        if (line.rfind("{", 0) == 0) r.dumps.push_back(nlohmann::json::parse(line));
        else if (line.rfind("error: ", 0) == 0) r.errors.push_back(line);
        else r.other.push_back(line);
        line.clear();
    }
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string area(const nlohmann::json& d, int i) { return d["display"][i].get<std::string>(); }

bool has_button(const nlohmann::json& d, const std::string& name) {
    for (const auto& b : d["buttons"])
        if (b == name) return true;
    return false;
}

bool logged(const nlohmann::json& d, const std::string& line) {
    for (const auto& l : d["log"])
        if (l == line) return true;
    return false;
}
}  // namespace

TEST(Driver, ATripFromSettingsToNewGuestAndAgainAfterRestart) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    AppRun r = run_app(data,
                    "tap btn_show_setting\n"
                    "type inp_setting_price_km 10\n"
                    "tap btn_closer_setting\n"
                    "dump\n"                     // 0: price shown
                    "tap btn_obj_play\n"
                    "frame 0.5 2\n"
                    "dump\n"                     // 1: no counted second yet
                    "frame 0.5\n"
                    "dump\n"                     // 2: 00:00:01
                    "frame 0.5 14\n"
                    "dump\n"                     // 3: 8.5 s: the fare is computed
                    "tap btn_obj_play\n"
                    "frame 0.5 20\n"
                    "dump\n"                     // 4: paused: nothing moves
                    "tap btn_obj_stop\n"
                    "dump\n"                     // 5: stored
                    "tap btn_obj_new_guest\n"
                    "dump\n");                   // 6: cleared
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 7u);
    EXPECT_EQ(area(r.dumps[0], 1), "10");
    EXPECT_EQ(area(r.dumps[0], 2), "h");
    EXPECT_EQ(area(r.dumps[1], 0), area(r.dumps[0], 0));
    EXPECT_EQ(area(r.dumps[1], 2), "0.0");
    EXPECT_EQ(area(r.dumps[2], 0), "00:00:01");
    EXPECT_EQ(area(r.dumps[3], 0), "00:00:05");
    EXPECT_EQ(area(r.dumps[3], 2), "0.00");  // no distance: 0 / 10
    EXPECT_EQ(area(r.dumps[4], 0), "00:00:05");
    EXPECT_EQ(area(r.dumps[4], 2), "0.00");

    const auto& prefs = r.dumps[5]["prefs"];
    EXPECT_EQ(prefs["length_history"], 1);
    for (const char* k : {"h_time_0", "h_km_0", "h_price_km_0", "h_price_km_Promotional_0", "h_bill_0",
                          "h_date_time_0", "h_lon_start_0", "h_lat_start_0", "h_lon_end_0", "h_lat_end_0",
                          "h_currency_0"})
        EXPECT_TRUE(prefs.contains(k)) << k;
    EXPECT_EQ(prefs["h_time_0"], 5);
    EXPECT_EQ(prefs["h_price_km_0"], 10);
    EXPECT_EQ(prefs["h_currency_0"], "$");
    EXPECT_EQ(prefs["price_per_km_val"], 10);
    EXPECT_TRUE(has_button(r.dumps[5], "btn_obj_print"));
    EXPECT_TRUE(has_button(r.dumps[5], "btn_obj_new_guest"));
    EXPECT_FALSE(has_button(r.dumps[5], "btn_obj_play"));
    EXPECT_FALSE(has_button(r.dumps[5], "btn_obj_stop"));

    EXPECT_EQ(area(r.dumps[6], 0), "00:00:00");
    EXPECT_EQ(area(r.dumps[6], 2), "h");
    EXPECT_TRUE(has_button(r.dumps[6], "btn_obj_play"));
    EXPECT_FALSE(has_button(r.dumps[6], "btn_obj_print"));

    AppRun again = run_app(data, "dump\n");
    ASSERT_EQ(again.dumps.size(), 1u);
    EXPECT_EQ(again.dumps[0]["prefs"]["length_history"], 1);
    EXPECT_EQ(again.dumps[0]["prefs"]["h_time_0"], 5);
    EXPECT_EQ(area(again.dumps[0], 1), "10");  // the stored default price
}

TEST(Driver, BackKeyClosesSettingsThenPromptsThenQuits) {
    QTemporaryDir dir;
    AppRun r = run_app(dir.path().toStdString(),
                    "tap btn_show_setting\n"
                    "key Escape\nframe 0.016\ndump\n"
                    "key Escape\nframe 0.016\ndump\n"
                    "key Escape\nframe 0.016\ndump\n"
                    "say not reached\n");
    ASSERT_EQ(r.dumps.size(), 2u);  // the app quit at the third back key
    EXPECT_FALSE(r.dumps[0]["panels"]["panel_setting"]);
    EXPECT_TRUE(r.dumps[0]["panels"]["panel_main"]);
    EXPECT_FALSE(r.dumps[0]["panels"]["Canvas_bramik"]);
    EXPECT_TRUE(r.dumps[1]["panels"]["panel_exit"]);
    EXPECT_FALSE(logged(r.dumps[1], "Application Exit"));
    EXPECT_EQ(r.status, 0);
    std::ifstream log(dir.path().toStdString() + "/taximeter.log");
    std::string line, last;
    while (std::getline(log, line)) last = line;
    EXPECT_EQ(last, "Application Exit");
    EXPECT_TRUE(r.other.empty());  // the script stops once the app has quit
}

TEST(Driver, BadCommandsPrintErrorsAndTheScriptGoesOn) {
    QTemporaryDir dir;
    AppRun r = run_app(dir.path().toStdString(),
                    "bogus\ntap no_such_button\ntap btn_obj_stop\nframe x\nkey NoKey\nsay still here\ndump\n");
    EXPECT_EQ(r.errors.size(), 5u);
    EXPECT_EQ(r.other, std::vector<std::string>{"still here"});
    EXPECT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.status, 0);
}

TEST(Driver, DecimalCommaLocaleDrawsThePointAndParsesTheComma) {
    QTemporaryDir dir;
    AppRun r = run_app(dir.path().toStdString(),
                    "tap btn_show_setting\ntype inp_setting_price_km 2,5\ndump\n", "--locale vi_VN");
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(area(r.dumps[0], 1), "2.5");
    EXPECT_EQ(r.dumps[0]["prefs"]["price_per_km_val"], 2.5);
}

TEST(Driver, ADataFolderThatIsNotAStoreStopsTheAppWithAnErrorInsteadOfReplacingIt) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    std::ofstream(data + "/prefs.sqlite") << "these are someone's notes, not a preferences store";
    AppRun r = run_app(data, "dump\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.dumps.empty());
    std::ifstream kept(data + "/prefs.sqlite");
    std::string first;
    std::getline(kept, first);
    EXPECT_EQ(first, "these are someone's notes, not a preferences store");
}

TEST(Driver, TheRunCommandsDriveShowsDistanceAndFareGrowing) {
    // The very script and source the run command uses headless, minus its screenshots.
    const std::string src = TAXI_SOURCE_DIR;
    std::ifstream in(src + "/examples/drive-trip.txt");
    ASSERT_TRUE(in) << "examples/drive-trip.txt";
    std::string script, line;
    while (std::getline(in, line))
        if (line.rfind("shot ", 0) != 0) script += line + "\n";
    QTemporaryDir dir;
    const AppRun r = run_app(dir.path().toStdString(), script, "--location nmea:" + src + "/assets/city-drive.nmea");
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    std::vector<std::string> shown;
    for (const auto& l : r.other)
        if (l.rfind("display: ", 0) == 0) shown.push_back(l);
    ASSERT_GE(shown.size(), 3u);
    auto reading = [](const std::string& l, const std::string& what) {
        const size_t p = l.find("| " + what + " ") + what.size() + 3;
        return std::stof(l.substr(p, l.find(' ', p) - p));
    };
    // After half a minute and after a minute: a distance that grows, and a fare computed from it.
    EXPECT_GT(reading(shown[0], "km"), 0.05f);
    EXPECT_GT(reading(shown[1], "km"), reading(shown[0], "km"));
    EXPECT_GT(reading(shown[1], "fare"), 0.0f);
    EXPECT_GT(reading(shown[2], "km"), reading(shown[1], "km"));
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["location"]["status"], "running");
}

TEST(Driver, TheScriptedPositionIsRefusedWhenARealSourceIsGiven) {
    QTemporaryDir dir;
    const AppRun r = run_app(dir.path().toStdString(), "fix 1 2\nlocation off\ndump\n",
                             "--location nmea:" + std::string(TAXI_SOURCE_DIR) + "/assets/city-drive.nmea");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0], "error: fix: the position comes from --location, not from the script");
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["location"]["status"], "running");
    EXPECT_NEAR(r.dumps[0]["location"]["held"][0].get<double>(), 10.7769, 0.001);  // the drive's first fix
}
