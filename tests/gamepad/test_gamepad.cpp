// The gamepad mapping on the real scene in Game kind: the stored slots, capture in the settings panel,
// the assign-all run, framework-panel navigation, the connection poll, and keys typed into a field.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

#include "framework/device/bramik_game.h"
#include "framework/services/bramik_lang.h"
#include "framework/services/bramik_share.h"
#include "meter/app.h"
#include "support/scene_fixture.h"

namespace {
class GamepadTest : public SceneTest {
protected:
    Runtime& start_game() {
        return start([](Options& o) { o.game = true; });
    }
    Bramik_game& game() {
        auto* g = rt().object("Bramik")->get<Bramik_game>();
        if (!g) throw std::logic_error("no game services");
        return *g;
    }
    void press(Key k) {
        rt().loop().keys().press(k);
        frames(1.0f / 60);
    }
    std::string shown_key(int slot) { return Text(game().btn_gamepad[static_cast<std::size_t>(slot)].find("txt_key")).text(); }
    std::vector<std::string> slot_names() {
        std::vector<std::string> out;
        for (Key k : game().key_code_gamepad) out.emplace_back(key_name(k));
        return out;
    }
    // Opens the settings panel as a person does: the meter's settings, then its gamepad button.
    void open_settings() {
        app().btn_show_setting();
        Button(binder().get<Button>("btn_show_gamepad")).click();
        ASSERT_TRUE(game().panel_gamepad.shown());
    }
    // Taps slot `i` and presses `k` for it; the prompt closes 0.3 s later.
    void capture(int i, Key k) {
        game().btn_gamepad[static_cast<std::size_t>(i)].click();
        press(k);
        frames(0.1f, 4);
    }
    Color highlight() { return Color::from_bytes(host().color_highlight); }
};

const std::vector<std::string> kDefaults = {"UpArrow", "RightArrow", "LeftArrow", "DownArrow", "Space",
                                            "Return",  "W",          "D",         "S",         "A"};
}  // namespace

TEST_F(GamepadTest, FirstStartHasTheDefaultsAndADuplicateStaysEmptyAfterARestart) {
    start_game();
    EXPECT_EQ(slot_names(), kDefaults);
    open_settings();
    for (int i = 0; i < Bramik_game::kSlots; ++i) EXPECT_EQ(shown_key(i), kDefaults[static_cast<std::size_t>(i)]);
    capture(9, Key::Space);
    EXPECT_EQ(shown_key(9), "Space");
    EXPECT_EQ(shown_key(4), "None");
    EXPECT_EQ(rt().prefs().get_string("gamepad_9"), "Space");
    EXPECT_EQ(rt().prefs().get_string("gamepad_4"), "None");
    EXPECT_FALSE(game().panel_setup_button_gamepad.active());

    start_game();  // the same data folder: a restart
    std::vector<std::string> expected = kDefaults;
    expected[4] = "None";
    expected[9] = "Space";
    EXPECT_EQ(slot_names(), expected);
    // Set-default brings every default back and forgets the stored names.
    open_settings();
    Button(game().obj_btn_set_default).click();
    EXPECT_EQ(slot_names(), kDefaults);
    EXPECT_EQ(shown_key(4), "Space");
    EXPECT_FALSE(rt().prefs().has_key("gamepad_4"));
}

TEST_F(GamepadTest, CaptureSkipsTheTappingFingerAndTwoKeysInAFrameEndItOnce) {
    start_game();
    open_settings();
    Bramik_game& g = game();
    g.btn_gamepad[2].click();
    EXPECT_TRUE(g.panel_setup_button_gamepad.active());
    EXPECT_EQ(Text(g.Text_set_gamepad_name).text(), "LeftArrow");
    // The finger's press (with another key in that frame) assigns nothing.
    rt().loop().keys().press(Key::Mouse0);
    press(Key::Q);
    EXPECT_EQ(slot_names()[2], "LeftArrow");
    EXPECT_TRUE(g.is_setup_gamepad);
    // Two keys in one frame: both land, the later one in the key order stays.
    rt().loop().keys().press(Key::Z);
    press(Key::B);
    EXPECT_EQ(slot_names()[2], "Z");
    EXPECT_EQ(rt().prefs().get_string("gamepad_2"), "Z");
    EXPECT_EQ(Text(g.Text_set_gamepad_name).text(), "Z");
    frames(0.1f, 4);
    EXPECT_FALSE(g.is_setup_gamepad);
    EXPECT_FALSE(g.panel_setup_button_gamepad.active());
}

TEST_F(GamepadTest, AssignAllWalksEverySlotOnceEvenWithASecondKeyWhileASlotEnds) {
    start_game();
    open_settings();
    Bramik_game& g = game();
    Button(g.obj_btn_edit_all).click();
    EXPECT_FALSE(g.obj_btn_edit_all.active());
    EXPECT_TRUE(g.obj_btn_edit_all_done.active());
    const std::array<Key, 10> keys = {Key::Alpha0, Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4,
                                      Key::Alpha5, Key::Alpha6, Key::Alpha7, Key::Alpha8, Key::Alpha9};
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(g.index_setup_gamepad, i);
        press(keys[static_cast<std::size_t>(i)]);
        frames(0.1f);
        // A second key while this slot's end is pending lands on the same slot and ends nothing more.
        press(keys[static_cast<std::size_t>(i)]);
        frames(0.1f, 3);
    }
    std::vector<std::string> expected;
    for (Key k : keys) expected.emplace_back(key_name(k));
    EXPECT_EQ(slot_names(), expected);
    EXPECT_FALSE(g.is_edit_all_gamepad);
    EXPECT_FALSE(g.is_setup_gamepad);
    EXPECT_TRUE(g.obj_btn_edit_all.active());
    EXPECT_FALSE(g.obj_btn_edit_all_done.active());
    EXPECT_TRUE(g.obj_btn_set_default.active());
}

TEST_F(GamepadTest, TheKeyTestMarksTheSlotsOfTheKeysPressed) {
    start_game();
    open_settings();
    rt().loop().keys().press(Key::W);
    press(Key::UpArrow);
    const Color plain = Color::from_bytes(game().color_no_set_gamepad);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(game().btn_gamepad[static_cast<std::size_t>(i)].color(), i == 0 || i == 6 ? highlight() : plain) << i;
}

// The settings panel is made on its first showing; the key test runs before that, on slots not there yet.
TEST_F(GamepadTest, KeysPressedBeforeTheSettingsFirstOpenLeaveTheStoredKeysShownAndNoSlotMarked) {
    start_game();
    ASSERT_TRUE(rt().prefs().set_string("gamepad_0", "Q"));
    start_game();  // a restart reads the stored slot
    ASSERT_FALSE(game().panel_gamepad.made());
    rt().loop().keys().press(Key::W);
    press(Key::Q);
    open_settings();
    std::vector<std::string> expected = kDefaults;
    expected[0] = "Q";
    const Color plain = Color::from_bytes(game().color_no_set_gamepad);
    for (int i = 0; i < Bramik_game::kSlots; ++i) {
        EXPECT_EQ(shown_key(i), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(game().btn_gamepad[static_cast<std::size_t>(i)].color(), plain) << i;
    }
    // Made now, the key test marks the slots.
    press(Key::Q);
    EXPECT_EQ(game().btn_gamepad[0].color(), highlight());
}

TEST_F(GamepadTest, ClosingTheSettingsAnyWayGivesTheGameItsKeysBack) {
    start_game();
    int selects = 0;
    game().set_gampad_keydown_select(owned([&] { ++selects; }));
    for (const char* way : {"back key", "close button", "hide_all_panel"}) {
        SCOPED_TRACE(way);
        open_settings();
        game().btn_gamepad[3].click();  // a capture is open when the panel goes
        const std::string way_s = way;
        if (way_s == "back key") press(Key::Escape);
        else if (way_s == "close button") binder().in("panel_gamepad").get<Button>("hide_gamepad").click();
        else host().close();
        EXPECT_FALSE(game().panel_gamepad.shown());
        EXPECT_FALSE(game().panel_setup_button_gamepad.active());
        EXPECT_EQ(slot_names()[3], "DownArrow");  // Escape was not captured
        app().btn_closer_setting();
        const int before = selects;
        press(Key::Space);
        EXPECT_EQ(selects, before + 1);
        press(Key::DownArrow);  // no capture takes it either
        EXPECT_EQ(slot_names()[3], "DownArrow");
    }
}

TEST_F(GamepadTest, PadMovesThroughAFrameworkPanelsButtonsWithWrapAroundAndPressesThem) {
    start_game();
    Bramik& b = host();
    Bramik_game& g = game();
    // The share panel with three targets, as the server's answer builds it.
    auto* share = rt().object("Bramik")->get<Bramik_share>();
    ASSERT_NE(share, nullptr);
    b.Canvas_bramik.set_active(true);
    share->get_list_share(R"([{"name":"A","url":"https://a.example/{url}"},{"name":"B","url":"https://b.example/{url}"},)"
                          R"({"name":"C","url":"https://c.example/{url}"}])");
    const auto buttons = share->area_all_item_share.children();
    ASSERT_EQ(buttons.size(), 3u);
    ASSERT_EQ(g.list_button_framwork->size(), 3u);
    const auto marked = [&] {
        std::vector<bool> out;
        for (const Element& e : buttons) out.push_back(Button(e).color() == highlight());
        return out;
    };
    press(Key::RightArrow);  // slot 1: forward
    EXPECT_EQ(marked(), (std::vector<bool>{false, true, false}));
    press(Key::RightArrow);
    EXPECT_EQ(marked(), (std::vector<bool>{false, false, true}));
    press(Key::RightArrow);  // past the last: the first
    EXPECT_EQ(marked(), (std::vector<bool>{true, false, false}));
    press(Key::UpArrow);  // slot 0: back, past the first: the last
    EXPECT_EQ(marked(), (std::vector<bool>{false, false, true}));
    press(Key::S);  // slot 8 presses the highlighted one
    EXPECT_EQ(rt().scripted_device()->links.size(), 1u);
    EXPECT_EQ(rt().scripted_device()->links.back().rfind("https://c.example/", 0), 0u);
    // Slot 9 runs the back sequence: the panel closes and navigation ends.
    press(Key::A);
    EXPECT_FALSE(share->panel_share.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
    EXPECT_FALSE(g.is_gamepad_framework);
}

TEST_F(GamepadTest, ThePollReportsTheFirstPadEveryTwoAndAHalfSecondsAndNothingWithoutOne) {
    start_game();
    std::vector<std::pair<double, std::string>> reports;
    game().set_gamped_act_change_status(owned_text([&](const std::string& n) { reports.emplace_back(rt().loop().time(), n); }));
    frames(0.5f, 12);  // 6 s without a pad
    EXPECT_TRUE(reports.empty());
    rt().scripted_gamepads()->connected = {"Pad One", "Pad Two"};
    frames(0.5f, 10);  // 5 s: two polls
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& r : reports) EXPECT_EQ(r.second, "Pad One");
    EXPECT_NEAR(reports[1].first - reports[0].first, 2.5, 1e-3);
    // The settings panel shows the last one connected.
    open_settings();
    EXPECT_TRUE(game().txt_gamepad_name.active());
    EXPECT_EQ(Text(game().txt_gamepad_name).text(), "Pad Two");
}

TEST_F(GamepadTest, AKeyTypedIntoAFocusedFieldRunsNoSlot) {
    start_game();
    int backs = 0;
    game().set_gampad_keydown_b(owned([&] { ++backs; }));
    app().btn_show_setting();
    app().inp_setting_price_km.focus();
    ASSERT_TRUE(app().inp_setting_price_km.has_focus());
    const auto type = [&](int qt_key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, qt_key, Qt::NoModifier, text);
        QKeyEvent up(QEvent::KeyRelease, qt_key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&rt().view(), &down);
        QCoreApplication::sendEvent(&rt().view(), &up);
        frames(1.0f / 60);
    };
    type(Qt::Key_A, "a");  // slot 9's key, typed into the field
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(app().panel_setting.active());
    EXPECT_EQ(app().inp_setting_price_km.text(), "a");  // the field has it
    // The same key with the focus elsewhere is the slot's (a usable price first, so no message opens).
    app().inp_setting_price_km.set_text("2");
    app().inp_setting_price_km.blur();
    ASSERT_FALSE(host().Canvas_bramik.active());
    type(Qt::Key_A, "a");
    EXPECT_EQ(backs, 1);
}

TEST_F(GamepadTest, APlainAppHasNoneOfIt) {
    start();
    EXPECT_EQ(rt().object("Bramik")->get<Bramik_game>(), nullptr);
    app().panel_setting.make();  // the settings screen, made when first shown
    ASSERT_TRUE(app().panel_setting_game.valid());
    EXPECT_FALSE(app().panel_setting_game.active());
    host().show_gamepad();
    host().show_list_music_game();
    EXPECT_FALSE(binder().get<Panel>("panel_gamepad").active());
    EXPECT_FALSE(host().panel_box.active());
}

TEST_F(GamepadTest, TheLanguageListsRowsAreThePadsButtonsOnEveryOpening) {
    start_game();
    auto* lang = rt().object("Bramik")->get<Bramik_lang>();
    ASSERT_NE(lang, nullptr);
    for (int opening = 0; opening < 2; ++opening) {
        lang->act_list_lang(R"([{"name":"English","key":"en"},{"name":"Tiếng Việt","key":"vi"}])");
        ASSERT_TRUE(game().is_gamepad_framework);
        EXPECT_EQ(game().list_button_framwork->size(), 2u) << opening;
        press(Key::DownArrow);
        EXPECT_EQ(game().index_button_framwork, 1);
        press(Key::Escape);
        EXPECT_FALSE(host().panel_box.active());
    }
}
