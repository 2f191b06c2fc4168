// The meter in Game kind through the headless driver, as a person with a pad uses it: the stand-in pad's
// buttons captured into the Begin/Pause and Stop slots in the settings, a trip run and stopped from the
// pad, a letter typed into the price field reaching no slot, and the background music chosen from the
// development server's list and playing at the next start.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>

#include "support/app_run.h"
#include "support/devserver.h"

namespace {
bool has(const nlohmann::json& list, const std::string& what) {
    return std::find(list.begin(), list.end(), what) != list.end();
}
bool has_text(const nlohmann::json& texts, const std::string& name, const std::string& text) {
    for (const auto& t : texts)
        if (t[0] == name && t[1] == text) return true;
    return false;
}
}  // namespace

TEST(GameDriver, APadsButtonsCapturedInTheSettingsRunATripAndATypedLetterStaysInItsField) {
    QTemporaryDir dir;
    const AppRun r = run_app(dir.path().toStdString(), R"(pad connect Wheel Remote
frame 0.5 6
tap btn_show_setting
enter inp_setting_price_km a
frame 0.016
dump
type inp_setting_price_km 2
tap btn_show_gamepad
tap btn_gamepad 4
frame 0.016
pad press 0 Wheel Remote
frame 0.016
frame 0.1 4
tap btn_gamepad 5
frame 0.016
pad press 6 Wheel Remote
frame 0.016
frame 0.1 4
key Escape
frame 0.016
dump
tap btn_closer_setting
pad press 0 Wheel Remote
frame 0.016
frame 0.5 4
pad press 6 Wheel Remote
frame 0.016
dump
pad disconnect Wheel Remote
pad press 0 Wheel Remote
)", "--game");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.dumps.size(), 3u);
    // "a" is slot 9's key (back): typed into the field it neither closes the settings nor opens the exit prompt.
    const auto& typed = r.dumps[0];
    EXPECT_TRUE(typed["panels"]["panel_setting"]);
    EXPECT_FALSE(typed["panels"]["panel_exit"]);
    EXPECT_TRUE(has_text(typed["texts"], "txt_gamepad_status", "Gamepad: Wheel Remote"));
    // The back key closed the gamepad settings and was captured into no slot.
    const auto& set = r.dumps[1];
    EXPECT_FALSE(set["panels"]["panel_gamepad"]);
    EXPECT_EQ(set["prefs"]["gamepad_4"], "JoystickButton0");
    EXPECT_EQ(set["prefs"]["gamepad_5"], "JoystickButton6");
    EXPECT_FALSE(set["gamepad"]["setting"]);
    EXPECT_EQ(set["gamepad"]["slots"][9], "A");
    // Begin and Stop from the pad: the trip is in the history, the next guest's button is up.
    const auto& stopped = r.dumps[2];
    EXPECT_EQ(stopped["prefs"]["length_history"], 1);
    EXPECT_TRUE(has(stopped["buttons"], "btn_obj_new_guest"));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("no gamepad Wheel Remote is connected"), std::string::npos) << r.errors[0];
}

TEST(GameDriver, MusicChosenFromTheServersListPlaysAtTheNextStart) {
    taxi_test::DevServer server;
    QTemporaryDir dir;
    // (A folder with "#" and a blank in its path: the scene test; the runner here passes paths unquoted.)
    const std::string data = dir.path().toStdString();
    const AppRun chose = run_app(data, R"(settle
tap btn_show_setting
tap btn_show_list_music_game
settle
dump
tap play_music 0
settle
tap select_music 0
settle
dump
)", "--game --server " + server.base_url());
    EXPECT_EQ(chose.status, 0);
    EXPECT_TRUE(chose.errors.empty()) << chose.errors[0];
    ASSERT_EQ(chose.dumps.size(), 2u);
    const auto& list = chose.dumps[0];
    EXPECT_TRUE(has_text(list["texts"], "txt_box_title", "Background music games"));
    for (const char* name : {"City Lights", "Night Drive", "Morning Route"}) EXPECT_TRUE(has_text(list["texts"], "txt_name", name)) << name;
    const auto& after = chose.dumps[1];
    EXPECT_FALSE(after["panels"]["panel_box"]);
    const std::string played = "music Bramik_game play " + server.base_url() + "/media/track_city_lights.mp3 (16300 bytes)";
    EXPECT_TRUE(has(after["sounds"], played)) << after["sounds"].dump();
    EXPECT_TRUE(has(after["sounds"], "music Bramik_game stop")) << after["sounds"].dump();
    EXPECT_EQ(std::filesystem::file_size(data + "/music_bk"), 16300u);

    const AppRun next = run_app(data, "frame 0.1 3\ndump\n", "--game");
    ASSERT_EQ(next.dumps.size(), 1u);
    bool meter_plays = false;
    for (const auto& p : next.dumps[0]["music"])
        if (p["player"] == "meter" && p["playing"] == true && p["bytes"] == 16300) meter_plays = true;
    EXPECT_TRUE(meter_plays) << next.dumps[0]["music"].dump();
}

TEST(GameDriver, APlainAppShowsNoGameButtons) {
    QTemporaryDir dir;
    const AppRun r = run_app(dir.path().toStdString(), "tap btn_show_setting\ntap btn_show_gamepad\ndump\n");
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_FALSE(r.dumps[0]["panels"]["panel_setting_game"]);
    EXPECT_FALSE(r.dumps[0].contains("gamepad"));
    ASSERT_EQ(r.errors.size(), 1u);  // the gamepad button is not there to tap
}
