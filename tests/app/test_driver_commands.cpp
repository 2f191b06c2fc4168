// The driver taps only what a user can, types as a user does, and rejects arguments it cannot use; its
// dump prints whatever the store holds. Driven in process on the real scene.
#include <nlohmann/json.hpp>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/driver.h"
#include "platform/binder.h"
#include "support/scene_fixture.h"

namespace {
class DriverTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    // Runs the lines and returns what the driver printed, one entry per line.
    std::vector<std::string> run(const std::string& script) {
        std::ostringstream out;
        Driver d(rt(), out);
        std::istringstream in(script);
        d.run(in);
        std::vector<std::string> lines;
        std::istringstream printed(out.str());
        for (std::string l; std::getline(printed, l);) lines.push_back(l);
        return lines;
    }
};
using Lines = std::vector<std::string>;
}  // namespace

TEST_F(DriverTest, ATapReachesOnlyAButtonAUserCouldPress) {
    // Behind the exit prompt the overlay takes the touch; once it is closed the same tap starts a trip.
    EXPECT_EQ(run("key Escape\nframe 0.016\ntap btn_obj_play\n"),
              Lines{"error: tap: button btn_obj_play is under Canvas_bramik"});
    EXPECT_EQ(app().status_play, 0);
    EXPECT_EQ(run("tap close\ntap btn_obj_play\n"), Lines{});
    EXPECT_EQ(app().status_play, 1);

    // The message box's button, once the box has been shown and closed.
    host().show_msg("Saved");
    host().hide_msg();
    EXPECT_EQ(run("tap hide_msg\n"), Lines{"error: tap: button hide_msg is hidden"});
    app().btn_obj_stop.set_interactable(false);
    EXPECT_EQ(run("tap btn_obj_stop\n"), Lines{"error: tap: button btn_obj_stop is disabled"});
    EXPECT_EQ(app().status_play, 1);
    EXPECT_EQ(run("tap nothing_here\ntap btn_obj_play 3\n"),
              (Lines{"error: tap: no button nothing_here", "error: tap: no button btn_obj_play [3]"}));
}

TEST_F(DriverTest, TypeFocusesTheFieldAndEndsTheEditAsReturnDoes) {
    // The settings screen is made when first shown: before, its field is not there at all; after it
    // closed, it is there but hidden.
    EXPECT_EQ(run("type inp_setting_price_km 7\n"), Lines{"error: type: no text field inp_setting_price_km"});
    EXPECT_EQ(run("tap btn_show_setting\ntap btn_closer_setting\ntype inp_setting_price_km 7\n"),
              Lines{"error: type: text field inp_setting_price_km is hidden"});
    EXPECT_FALSE(rt().prefs().has_key("price_per_km_val"));
    EXPECT_EQ(run("tap btn_show_setting\ntype inp_setting_price_km 7\n"), Lines{});
    EXPECT_EQ(rt().prefs().get_float("price_per_km_val"), 7.0f);  // the edit-done action ran, once
    EXPECT_EQ(app().read_digit(1), "7");
    EXPECT_TRUE(app().inp_setting_price_km.has_focus());
    // Leaving by the close button and quitting with the field still focused runs nothing more.
    EXPECT_EQ(run("tap btn_closer_setting\n"), Lines{});
    rt_.reset();
}

TEST_F(DriverTest, ArgumentsItCannotUseAreErrorsAndChangeNothing) {
    const char* cases[] = {"frame nan", "frame inf", "frame -inf", "frame -1", "frame 0.5 3 junk", "frame 0.5 -2",
                           "fix nan nan", "fix inf -inf", "fix 1 2 3", "tap btn_obj_play junk", "tap btn_obj_play 0 1",
                           "key Escape Escape", "settle now", "online yes please", "location running fast", "dump all",
                           "display x", "help me"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const Lines out = run(std::string(c) + "\n");
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].rfind("error: ", 0), 0u) << out[0];
    }
    EXPECT_EQ(rt().loop().frame(), 0u);
    EXPECT_FALSE(rt().scripted_location()->has_fix());
    EXPECT_EQ(app().status_play, 0);
    EXPECT_FALSE(host().panel_exit.active());
    // The good forms still work.
    EXPECT_EQ(run("frame 0.5 3\nfix 10.5 106.25\n"), Lines{});
    EXPECT_EQ(rt().loop().frame(), 3u);
    EXPECT_EQ(rt().scripted_location()->fix.longitude, 106.25f);
}

TEST_F(DriverTest, DumpPrintsStoredTextsAndKeysThatAreNotUtf8) {
    ASSERT_TRUE(rt().prefs().set_string("name_currency", "US\xff\xfe"));
    ASSERT_TRUE(rt().prefs().set_int("k\xc3", 1));
    const Lines out = run("dump\n");
    ASSERT_EQ(out.size(), 1u);
    const auto j = nlohmann::json::parse(out[0]);
    EXPECT_EQ(j["prefs"]["name_currency"], "US\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(j["prefs"]["k\xef\xbf\xbd"], 1);
}

TEST_F(DriverTest, AnUnknownCommandIsAnErrorLineAndTheScriptGoesOn) {
    EXPECT_EQ(run("warp 9\nframe 0.5 2\n# a comment\n\nsay still here\n"),
              (Lines{"error: unknown command warp (help lists them)", "still here"}));
    EXPECT_EQ(rt().loop().frame(), 2u);
}

namespace {
// The first words in backticks of the rows of the README's table under `header`, in its driver section.
std::set<std::string> readme_table(const std::string& header) {
    std::ifstream readme(std::string(TAXI_SOURCE_DIR) + "/README.md");
    const std::string text{std::istreambuf_iterator<char>(readme), {}};
    const auto section = text.find("## The headless driver");
    const auto at = text.find(header, section == std::string::npos ? text.size() : section);
    std::set<std::string> out;
    if (at == std::string::npos) {
        ADD_FAILURE() << "no table " << header << " in the README's driver section";
        return out;
    }
    std::istringstream rows(text.substr(at));
    const std::regex row(R"(\| `([a-z_]+)[ `])");
    std::smatch m;
    for (std::string l; std::getline(rows, l) && !l.empty();)
        if (std::regex_search(l, m, row) && m.position(0) == 0) out.insert(m[1]);
    return out;
}
}  // namespace

// Help prints the whole table: the driver's own commands and those the stand-ins and the meter added;
// the README documents exactly these commands, and exactly the members the dump prints.
TEST_F(DriverTest, HelpListsEveryCommandAndTheReadmeDocumentsThemAndTheDump) {
    std::ostringstream ignored;
    const Driver d(rt(), ignored);
    std::set<std::string> names;
    for (const DriverCommand* c : d.commands()) names.insert(c->name);
    for (const char* added : {"online", "fix", "location", "display"}) EXPECT_TRUE(names.count(added)) << added;

    std::set<std::string> listed;
    for (const std::string& l : run("help\n")) listed.insert(l.substr(0, l.find(' ')));
    EXPECT_EQ(listed, names);

    EXPECT_EQ(readme_table("| Command | Effect |"), names);

    std::set<std::string> members;
    const nlohmann::ordered_json dump = rt().dump();
    for (auto it = dump.begin(); it != dump.end(); ++it) members.insert(it.key());
    EXPECT_EQ(readme_table("| Member | Content |"), members);
}

// A row goes with its owner, so a component destroyed in a run leaves no command and no dump member that
// would reach it; a name taken twice stops the start-up.
TEST(DriverTableRows, GoWithTheirOwnerAndANameIsTakenOnce) {
    DriverTable t;
    auto owner = std::make_unique<Lifetime>();
    int runs = 0;
    t.add(*owner, {"pad", "BUTTON", "press a pad button", [&](DriverLine&) { return ++runs > 0; }});
    t.add_member(*owner, "pad", [] { return nlohmann::ordered_json(1); });
    t.add({"turn", "", "turn the device", [](DriverLine& line) { return line.end(); }});
    EXPECT_THROW(t.add({"pad", "", "again", [](DriverLine&) { return true; }}), std::logic_error);
    EXPECT_THROW(t.add_member("pad", [] { return nlohmann::ordered_json(2); }), std::logic_error);
    ASSERT_NE(t.find("pad"), nullptr);
    EXPECT_EQ(t.help(), "pad BUTTON  press a pad button\nturn        turn the device\n");
    EXPECT_EQ(t.members().size(), 1u);

    owner.reset();
    EXPECT_EQ(t.find("pad"), nullptr);
    EXPECT_TRUE(t.members().empty());
    EXPECT_EQ(t.help(), "turn  turn the device\n");
    EXPECT_EQ(runs, 0);
}
