// End to end: the built app run headless from driver scripts, read back through its JSON dumps.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <map>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/loopback_server.h"
#include "support/app_run.h"
#include "support/devserver.h"

namespace {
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

namespace {
// The app's own status and everything it printed (standard output and error).
std::pair<int, std::string> run_raw(const std::string& args) {
    const std::string cmd = std::string(TAXIMETER_BIN) + " " + args + " 2>&1 </dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, out};
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}
}  // namespace

TEST(Driver, EmptyOptionValuesUnreadableScriptsAndUnknownLocalesStopTheAppWithAMessage) {
    QTemporaryDir dir;
    const std::string data = " --data " + dir.path().toStdString();
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--headless --data ''", 2, "taximeter: --data needs a value"},
        {"--headless --script ''" + data, 2, "taximeter: --script needs a value"},
        {"--headless --script " + dir.path().toStdString() + data, 1, "taximeter: cannot read the script"},
        {"--headless --locale ''" + data, 2, "taximeter: --locale needs a value"},
        {"--headless --locale bogus" + data, 1, "taximeter: unknown locale bogus"},
        {"--headless --locale vi_VN" + data, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto [status, out] = run_raw(c.args);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST(Driver, UnusableConfigurationValuesAreLoggedByName) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    const std::string config = data + "/config.json";
    std::ofstream(config) << R"({"framework": {"color_highlight": [255, 300, 0, 255], "check_lost_internet": "yes"},
        "meter": {"digit_color_change": ["green"], "p_lot_test": [1, 2, 3], "p_lat_test": [1, 2]},
        "window": {"width": "wide"}})";
    AppRun r = run_app(data, "dump\n", "--config " + config);
    ASSERT_EQ(r.dumps.size(), 1u);
    for (const char* line : {
             "Configuration: framework.color_highlight is [255,300,0,255], not a colour [r, g, b, a] of four whole "
             "numbers 0-255; using [255, 196, 0, 255]",
             "Configuration: framework.check_lost_internet is \"yes\", not true or false; using false",
             "Configuration: meter.digit_color_change.0 is \"green\", not a colour [r, g, b, a] of four whole numbers "
             "0-255; using [0, 230, 118, 255]",
             "Configuration: meter.p_lot_test has 3 values and meter.p_lat_test 2; the test positions use the first 2 "
             "of each",
             "Configuration: window.width is \"wide\", not a number; using 480",
         })
        EXPECT_TRUE(logged(r.dumps[0], line)) << line << "\n" << r.dumps[0]["log"].dump();
}

namespace {
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The [name, text] pairs of the dump's texts whose name is `name`, in scene order.
std::vector<std::string> texts_named(const nlohmann::json& d, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& t : d["texts"])
        if (t[0] == name) out.push_back(t[1].get<std::string>());
    return out;
}
}  // namespace

// A short list box is laid out only when the window draws: tapping one of its rows right after it
// opened reaches that row, as a person's tap on what they see does.
TEST(Driver, EveryRowOfAShortListJustOpenedCanBeTapped) {
    LoopbackServer server;
    server.answer_with(R"([{"code":"MXN","symbol":"Mex$"},{"code":"CHF","symbol":"CHF"},{"code":"AED","symbol":"AED"}])");
    const char* codes[] = {"MXN", "CHF", "AED"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QTemporaryDir dir;
        AppRun r = run_app(dir.path().toStdString(),
                           "tap btn_show_list_currency\nsettle\ntap click " + std::to_string(i) + "\ndump\n",
                           "--server " + server.base_url());
        EXPECT_TRUE(r.errors.empty()) << r.errors[0];
        ASSERT_EQ(r.dumps.size(), 1u);
        EXPECT_EQ(r.dumps[0]["prefs"]["name_currency"], codes[i]);
    }
}

TEST(Driver, TiersATripPastBothAndTheHistoryWithItsInvoiceAndRoute) {
    QTemporaryDir dir;
    const AppRun r = run_app(dir.path().toStdString(), read_file(std::string(TAXI_E2E_DIR) + "/tiers-and-history.txt"));
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_EQ(r.dumps.size(), 7u);

    const auto& tiers = r.dumps[0];
    EXPECT_EQ(tiers["prefs"]["leng_km"], 2);
    EXPECT_EQ(tiers["prefs"]["km_item_distance_0"], 1);
    EXPECT_EQ(tiers["prefs"]["km_item_price_1"], 6.0);
    EXPECT_EQ(tiers["prefs"]["price_per_km_val"], 10.0);
    EXPECT_EQ(texts_named(tiers, "txt_title"),
              (std::vector<std::string>{"Add promotional price corresponding to the distance",
                                        "Default price of each route when not specifically set",
                                        "Distance >= 1 kilometro", "Distance >= 2 kilometro"}));
    EXPECT_EQ(texts_named(tiers, "txt_tip")[1], "10 $");

    // Past the first threshold the first tier's price makes the fare (1.06 km / 8, not / 10); past the
    // second, the second's (2.11 km x 6).
    EXPECT_EQ(area(r.dumps[1], 3), "1.06");
    EXPECT_EQ(area(r.dumps[1], 2), "0.13");
    EXPECT_EQ(area(r.dumps[2], 3), "2.11");
    EXPECT_EQ(area(r.dumps[2], 2), "12.68");

    const auto& list = r.dumps[3];
    EXPECT_TRUE(list["panels"]["panel_history"]);
    EXPECT_FALSE(list["panels"]["panel_main"]);
    EXPECT_EQ(texts_named(list, "txt_title"), std::vector<std::string>{"00:01:41"});
    EXPECT_TRUE(has_button(list, "btn_distance"));
    const auto& p = list["prefs"];
    EXPECT_EQ(p["h_price_km_0"], 6.0);
    EXPECT_EQ(p["h_price_km_Promotional_0"], 6.0);
    EXPECT_EQ(p["h_lat_start_0"], 10.77);
    EXPECT_EQ(p["h_lat_end_0"], 10.789);

    // The row: the fare and the distance beside the date and time.
    EXPECT_EQ(texts_named(list, "txt_fare"), std::vector<std::string>{"12.68 $"});
    EXPECT_EQ(texts_named(list, "txt_km"), std::vector<std::string>{"2.11 km"});

    // The quick view: the invoice as a receipt of labels and values.
    EXPECT_EQ(texts_named(r.dumps[4], "txt_receipt_title"), std::vector<std::string>{"Invoice Summary"});
    EXPECT_EQ(texts_named(r.dumps[4], "txt_receipt_label"),
              (std::vector<std::string>{"Invoice Date", "Kilometro", "Running time", "Promotional price of the road",
                                        "Total amount"}));
    auto values = texts_named(r.dumps[4], "txt_receipt_value");
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0], p["h_date_time_0"]);
    values.erase(values.begin());
    EXPECT_EQ(values, (std::vector<std::string>{"2.11", "00:01:41", "6 $", "12.68 $"}));

    // Print: the invoice percent-encoded into the body; the route: start and end of the guest's trip.
    const auto& links = r.dumps[5]["links"];
    ASSERT_EQ(links.size(), 2u);
    const std::string sms = links[0];
    EXPECT_EQ(sms.rfind("sms:+1?body=Invoice%20Summary%0A-------------------%0AInvoice%20Date%3A", 0), 0u) << sms;
    EXPECT_NE(sms.find("%0AKilometro%3A2.11%0ARunning%20time%3A00%3A01%3A41%0APromotional%20price%20of%20the%20road"
                       "%3A6%20%24%0A-------------------%0ATotal%20amount%3A12.68%20%24%0A"),
              std::string::npos)
        << sms;
    EXPECT_EQ(links[1], "https://www.google.com/maps/dir/10.77,106.7/10.789,106.7/");

    // Back on the tier screen after the trip: the list is rebuilt and both tiers are listed again.
    EXPECT_EQ(texts_named(r.dumps[6], "txt_title").size(), 4u);
}

TEST(Driver, HistoryRowsComeIntoViewAsTheListScrolls) {
    QTemporaryDir dir;
    std::string script;
    for (int i = 0; i < 12; ++i)  // trip i runs i + 1 counted seconds
        script += "tap btn_obj_play\nframe 1.5 " + std::to_string(i + 1) + "\ntap btn_obj_stop\ntap btn_obj_new_guest\n";
    script += "tap btn_show_history\ndump\nscroll scroll_history 1\ndump\nscroll scroll_history 2\ntap click 0\ndump\n";
    const AppRun r = run_app(dir.path().toStdString(), script);
    ASSERT_EQ(r.dumps.size(), 3u);
    ASSERT_EQ(r.errors.size(), 1u);  // the scroll past the end
    const auto top = texts_named(r.dumps[0], "txt_title");
    const auto bottom = texts_named(r.dumps[1], "txt_title");
    ASSERT_GE(top.size(), 3u);
    ASSERT_LT(top.size(), 12u);  // a screenful, not every trip
    EXPECT_EQ(top[0], "00:00:12");
    EXPECT_EQ(top[1], "00:00:11");
    ASSERT_GE(bottom.size(), 3u);
    EXPECT_EQ(bottom.back(), "00:00:01");
    EXPECT_EQ(bottom[bottom.size() - 2], "00:00:02");
    // The first shown print button is the top row's, now an older trip.
    const std::string link = r.dumps[2]["links"][0];
    const std::string first_shown = bottom[0];
    EXPECT_NE(link.find("Running%20time%3A" + first_shown.substr(0, 2) + "%3A" + first_shown.substr(3, 2) + "%3A" +
                        first_shown.substr(6, 2)),
              std::string::npos)
        << link;
}

TEST(Driver, ACurrencyChosenFromTheServersListShowsBesideTheFareAndGoesIntoTheTrip) {
    taxi_test::DevServer server;
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    const std::string on_server = "--server " + server.base_url();
    AppRun r = run_app(data,
                       "tap btn_show_list_currency\n"
                       "settle\n"
                       "dump\n"             // 0: the list box with the server's currencies
                       "tap click 2\n"      // the third row
                       "dump\n"             // 1: chosen
                       "tap btn_obj_play\n"
                       "frame 0.5 4\n"
                       "tap btn_obj_stop\n"
                       "dump\n",            // 2: the trip stored
                       on_server);
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(r.dumps[0]["panels"]["panel_box"]);
    EXPECT_FALSE(r.dumps[0]["panels"]["panel_loading"]);
    const auto codes = texts_named(r.dumps[0], "txt_name_currency");
    const auto symbols = texts_named(r.dumps[0], "txt_symbol_currency");
    ASSERT_GE(codes.size(), 3u);  // the rows that fit on the screen
    ASSERT_EQ(codes.size(), symbols.size());
    const std::string code = codes[2], symbol = symbols[2];
    EXPECT_NE(code, "USD");

    for (const auto& d : {r.dumps[1], r.dumps[2]}) {
        EXPECT_FALSE(d["panels"]["Canvas_bramik"]);
        EXPECT_EQ(texts_named(d, "txt_icon_fare_currency_name"), std::vector<std::string>{code});
        EXPECT_EQ(texts_named(d, "txt_icon_fare_currency_symbol"), std::vector<std::string>{symbol});
        EXPECT_EQ(d["prefs"]["name_currency"], code);
        EXPECT_EQ(d["prefs"]["symbol_currency"], symbol);
    }
    EXPECT_EQ(r.dumps[2]["prefs"]["h_currency_0"], symbol);

    AppRun again = run_app(data, "dump\ntap btn_show_setting\ndump\n", on_server);
    ASSERT_EQ(again.dumps.size(), 2u);
    EXPECT_EQ(texts_named(again.dumps[0], "txt_icon_fare_currency_name"), std::vector<std::string>{code});
    EXPECT_EQ(texts_named(again.dumps[0], "txt_icon_fare_currency_symbol"), std::vector<std::string>{symbol});
    EXPECT_EQ(texts_named(again.dumps[1], "txt_icon_setting_currency"), std::vector<std::string>{symbol});
    EXPECT_EQ(again.dumps[0]["prefs"]["h_currency_0"], symbol);
}

TEST(Driver, TheBackKeyLetsTheUserOutOfARequestThatHangs) {
    // A socket that takes the connection (the system completes it) and never answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), len), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int port = ntohs(addr.sin_port);
    QTemporaryDir dir;
    AppRun r = run_app(dir.path().toStdString(),
                       "tap btn_show_list_currency\n"
                       "frame 0.016 30\n"
                       "dump\n"             // 0: loading
                       "key Escape\n"
                       "frame 0.016\n"
                       "dump\n"             // 1: back on the meter
                       "tap btn_obj_play\n"
                       "dump\n",            // 2: and it works
                       "--server http://127.0.0.1:" + std::to_string(port));
    ::close(silent);
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(r.dumps[0]["panels"]["panel_loading"]);
    EXPECT_FALSE(r.dumps[1]["panels"]["panel_loading"]);
    EXPECT_FALSE(r.dumps[1]["panels"]["Canvas_bramik"]);
    EXPECT_FALSE(r.dumps[1]["panels"]["panel_exit"]);
    EXPECT_TRUE(has_button(r.dumps[2], "btn_obj_stop"));
}

// ---- one app per data folder, and trips that survive the process being killed ----

namespace {
// An app started with its script on standard input, fed and read while it runs.
struct LiveApp {
    QProcess p;
    explicit LiveApp(const std::string& data) {
        p.setProgram(QString::fromStdString(TAXIMETER_BIN));
        p.setArguments({"--headless", "--data", QString::fromStdString(data), "--script", "-"});
        p.start();
    }
    void send(const std::string& lines) { p.write(lines.c_str()); }
    // Reads standard output up to a line equal to `line`; false when the app ended first.
    bool wait_for_line(const std::string& line) {
        for (;;) {
            while (p.canReadLine())
                if (p.readLine().trimmed().toStdString() == line) return true;
            if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(10000)) return false;
        }
    }
};

// Runs the app on `data` with `script` to its end; standard error is kept.
std::pair<int, std::string> run_to_end(const std::string& data, const std::string& script) {
    LiveApp app(data);
    app.send(script);
    app.p.closeWriteChannel();
    app.p.waitForFinished(30000);
    return {app.p.exitCode(), app.p.readAllStandardError().toStdString()};
}

const char* const kEntryKeys[] = {"h_time_", "h_km_", "h_price_km_", "h_price_km_Promotional_", "h_bill_",
                                  "h_date_time_", "h_lon_start_", "h_lat_start_", "h_lon_end_", "h_lat_end_",
                                  "h_currency_"};

// What a store file holds of the history, read straight from the file without the app.
struct StoredHistory {
    std::string integrity;
    int count = 0;                  // "length_history": 0 when absent, -1 when not an integer
    int complete = 0;               // entries 0, 1, ... with all eleven keys, counted from 0
    int beyond = 0;                 // history keys numbered at or past the count
    std::vector<double> times;      // "h_time_" of the complete entries
};

StoredHistory read_store(const std::string& file) {
    StoredHistory h;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return h;
    auto query = [&](const std::string& q, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, q.c_str(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) row(s);
        sqlite3_finalize(s);
    };
    query("PRAGMA integrity_check", [&](sqlite3_stmt* s) { h.integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0)); });
    query("SELECT kind, value FROM prefs WHERE key = 'length_history'",
          [&](sqlite3_stmt* s) { h.count = sqlite3_column_int(s, 0) == 1 ? sqlite3_column_int(s, 1) : -1; });
    std::map<int, int> keys_of;
    std::map<int, double> time_of;
    query("SELECT key, value FROM prefs WHERE key GLOB 'h_*'", [&](sqlite3_stmt* s) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        for (const char* prefix : kEntryKeys) {
            const std::string p = prefix;
            if (key.rfind(p, 0) != 0 || key.size() == p.size()) continue;
            const std::string digits = key.substr(p.size());
            if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
            const int n = std::stoi(digits);
            ++keys_of[n];
            if (p == "h_time_") time_of[n] = sqlite3_column_double(s, 1);
        }
    });
    sqlite3_close(db);
    while (keys_of.count(h.complete) && keys_of[h.complete] == 11) {
        h.times.push_back(time_of[h.complete]);
        ++h.complete;
    }
    for (const auto& [n, k] : keys_of)
        if (n >= std::max(h.count, 0)) h.beyond += k;
    return h;
}
}  // namespace

TEST(Driver, ASecondAppOnADataFolderInUseIsRefusedAndSequentialRunsKeepBothTrips) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    LiveApp first(data);
    first.send("say ready\n");
    ASSERT_TRUE(first.wait_for_line("ready"));

    const auto [status, err] = run_to_end(data, "tap btn_obj_play\nframe 0.5 6\ntap btn_obj_stop\n");
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("is in use by another taximeter"), std::string::npos) << err;

    // The first app goes on and stores its trip (5 counted seconds); a second run after it stores its own (2).
    first.send("tap btn_obj_play\nframe 0.5 15\ntap btn_obj_stop\n");
    first.p.closeWriteChannel();
    ASSERT_TRUE(first.p.waitForFinished(30000));
    EXPECT_EQ(first.p.exitCode(), 0);
    EXPECT_EQ(run_to_end(data, "tap btn_obj_play\nframe 0.5 6\ntap btn_obj_stop\n").first, 0);

    const StoredHistory h = read_store(data + "/prefs.sqlite");
    EXPECT_EQ(h.count, 2);
    EXPECT_EQ(h.complete, 2);
    EXPECT_EQ(h.times, (std::vector<double>{5, 2}));
}

// Many trips, the process killed at a random point of its script each time, the store reopened and
// checked after every kill: the count is the number of complete entries, nothing lies beyond it, the
// file is sound, no trip stored before is lost, and the next app starts (no lock left behind).
TEST(Driver, KilledAtRandomMomentsTheStoreStaysWhole) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    constexpr int kTrips = 25, kKills = 8;
    std::string script;
    for (int i = 0; i < kTrips; ++i)
        script += "say trip " + std::to_string(i) + "\ntap btn_obj_play\nframe 0.5 3\ntap btn_obj_stop\n"
                  "tap btn_obj_new_guest\n";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int stored_before = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        LiveApp app(data);
        app.send(script);
        const int at = std::uniform_int_distribution<int>(0, kTrips - 1)(random);
        ASSERT_TRUE(app.wait_for_line("trip " + std::to_string(at))) << app.p.readAllStandardError().toStdString();
        // A trip takes about a millisecond (its stop waits for the disk); a random pause of up to a few
        // trips moves the kill across frames, writes and commits rather than always onto the same command.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        ::kill(static_cast<pid_t>(app.p.processId()), SIGKILL);
        app.p.waitForFinished(10000);

        // The store is made by the first write: killed before it, the app leaves none, and none was due.
        if (!std::filesystem::exists(data + "/prefs.sqlite")) {
            EXPECT_EQ(stored_before + at, 0);
            continue;
        }
        const StoredHistory h = read_store(data + "/prefs.sqlite");
        EXPECT_EQ(h.integrity, "ok");
        EXPECT_EQ(h.count, h.complete);
        EXPECT_EQ(h.beyond, 0);
        EXPECT_GE(h.complete, stored_before + at);  // every trip before the line that was read is stored
        stored_before = h.complete;
    }
}

// A store file the app may not write is refused at start, as a folder it may not write is. Root writes
// any file, so as root the app runs as an unprivileged user.
TEST(Driver, AStoreFileThatCanOnlyBeReadStopsTheAppAtStart) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    ASSERT_EQ(run_to_end(data, "tap btn_obj_play\nframe 0.5 6\ntap btn_obj_stop\n").first, 0);
    ASSERT_EQ(::chmod((data + "/prefs.sqlite").c_str(), 0444), 0);
    QProcess p;
    QStringList args = {"--headless", "--data", QString::fromStdString(data), "--script", "-"};
    if (::geteuid() == 0) {
        for (const auto& f : std::filesystem::directory_iterator(data)) ASSERT_EQ(::chown(f.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
        args.prepend(QString::fromStdString(TAXIMETER_BIN));
        args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + args;
        p.setProgram("setpriv");
    } else {
        p.setProgram(QString::fromStdString(TAXIMETER_BIN));
    }
    p.setArguments(args);
    p.start();
    p.write("dump\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());  // no dump: the app did not run
    EXPECT_NE(p.readAllStandardError().toStdString().find("can only be read"), std::string::npos);
    EXPECT_EQ(read_store(data + "/prefs.sqlite").complete, 1);  // the trip is still there
}

// The trip in progress survives the process being killed, running or paused: the next start shows it
// again, paused, with its distance, its price and at most a couple of counted seconds less time, and
// stopping it stores one entry. The kill comes right after the app printed its last dump.
TEST(Driver, ATripKilledWhileRunningOrPausedComesBackPausedAndIsStoredOnce) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        QTemporaryDir dir;
        const std::string data = dir.path().toStdString();
        LiveApp app(data);
        // 10 per km; a drive north at 10 m/s with a fix every 10 s, then 6 s more of running.
        std::string script = "tap btn_show_setting\ntype inp_setting_price_km 10\ntap btn_closer_setting\n"
                             "fix 10.7700 106.7\nframe 0.5 4\ntap btn_obj_play\n";
        for (int i = 1; i <= 12; ++i)
            script += "frame 0.5 20\nfix " + std::to_string(10.77 + 0.0009 * i).substr(0, 7) + " 106.7\n";
        script += "frame 0.5 12\n";
        if (paused) script += "tap btn_obj_play\nframe 0.5 20\n";
        app.send(script + "dump\nsay ready\n");
        nlohmann::json before;
        for (bool ready = false; !ready;) {
            ASSERT_TRUE(app.p.canReadLine() || app.p.waitForReadyRead(10000)) << app.p.readAllStandardError().toStdString();
            while (app.p.canReadLine()) {
                const std::string l = app.p.readLine().trimmed().toStdString();
                if (l.rfind("{", 0) == 0) before = nlohmann::json::parse(l);
                ready = ready || l == "ready";
            }
        }
        ::kill(static_cast<pid_t>(app.p.processId()), SIGKILL);
        app.p.waitForFinished(10000);
        ASSERT_TRUE(before.is_object());
        ASSERT_NE(area(before, 3), "0.00");  // it drove

        const AppRun again = run_app(data, "dump\ntap btn_obj_stop\ndump\n");
        ASSERT_EQ(again.dumps.size(), 2u) << again.errors.size();
        EXPECT_TRUE(again.errors.empty()) << again.errors.front();
        const nlohmann::json& back = again.dumps[0];
        EXPECT_EQ(area(back, 3), area(before, 3));  // the distance
        EXPECT_EQ(area(back, 1), "10");             // the price
        const auto seconds = [](const nlohmann::json& d) {
            const std::string t = area(d, 0);
            return std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 + std::stoi(t.substr(6, 2));
        };
        EXPECT_LE(seconds(back), seconds(before));
        EXPECT_GE(seconds(back), seconds(before) - (paused ? 0 : 2));  // kept every 2 s of running
        EXPECT_TRUE(has_button(back, "btn_obj_stop"));
        EXPECT_TRUE(logged(back, "Meter: the trip in progress was kept; it is shown again, paused"));
        bool keep_running = false;
        for (const auto& t : back["texts"]) keep_running = keep_running || t[1] == "Keep Running";
        EXPECT_TRUE(keep_running);

        const nlohmann::json& stopped = again.dumps[1];
        EXPECT_EQ(stopped["prefs"]["length_history"], 1);
        EXPECT_EQ(stopped["prefs"]["h_price_km_0"], 10.0);
        EXPECT_EQ(stopped["prefs"]["h_time_0"], static_cast<double>(seconds(back)));
        EXPECT_FALSE(stopped["prefs"].contains("trip_state"));
        // And once only: a start after it finds no trip in progress and one entry.
        const AppRun third = run_app(data, "dump\n");
        ASSERT_EQ(third.dumps.size(), 1u);
        EXPECT_EQ(third.dumps[0]["prefs"]["length_history"], 1);
        EXPECT_FALSE(third.dumps[0]["prefs"].contains("trip_state"));
        EXPECT_FALSE(has_button(third.dumps[0], "btn_obj_stop"));
    }
}

// The tier screen makes rows only for what is in view: the driver scrolls to reach the others, and a
// row it taps there is the one it sees.
TEST(Driver, TierRowsComeIntoViewAsTheScreenScrolls) {
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    std::string script = "tap btn_show_list_km\n";
    for (int km = 1; km <= 14; ++km)
        script += "tap click 0\ntype inp_km_distance " + std::to_string(km) + "\ntype inp_km_price 3\ntap btn_add_km\ntap hide_msg\n";
    script += "scroll scroll_km 0\ndump\nscroll scroll_km 1\ndump\n";
    const AppRun r = run_app(data, script);
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.dumps.size(), 2u);
    // Titles: the add row's, the default row's (both still items, scrolled off at the bottom), the tiers'.
    const auto top = texts_named(r.dumps[0], "txt_title");
    const auto bottom = texts_named(r.dumps[1], "txt_title");
    ASSERT_GE(top.size(), 4u);
    ASSERT_LT(top.size(), 16u);  // a screenful of tiers, not all 14
    EXPECT_EQ(top[2], "Distance >= 1 kilometro");
    EXPECT_EQ(top[3], "Distance >= 2 kilometro");
    ASSERT_GE(bottom.size(), 5u);
    ASSERT_LT(bottom.size(), 16u);
    EXPECT_EQ(bottom[2].rfind("Distance >= ", 0), 0u);
    EXPECT_NE(bottom[2], "Distance >= 1 kilometro");
    EXPECT_EQ(bottom.back(), "Distance >= 14 kilometro");
    EXPECT_EQ(bottom[bottom.size() - 2], "Distance >= 13 kilometro");

    // Again at the bottom: the last edit button in view is the last tier's, and its form holds that tier.
    const auto& buttons = r.dumps[1]["buttons"];
    const auto edits = std::count(buttons.begin(), buttons.end(), "edit");
    ASSERT_GE(edits, 3);
    const AppRun again = run_app(data, "tap btn_show_list_km\nscroll scroll_km 1\ntap edit " + std::to_string(edits - 1) + "\ndump\n");
    ASSERT_TRUE(again.errors.empty()) << again.errors[0];
    ASSERT_EQ(again.dumps.size(), 1u);
    EXPECT_TRUE(again.dumps[0]["panels"]["panel_km_body_add"]);
    EXPECT_EQ(texts_named(again.dumps[0], "inp_km_distance"), (std::vector<std::string>{"14"}));
}
