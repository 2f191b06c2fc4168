// Lifetimes tied to their owners, on the real scene: quitting with focus in a text field, a tap or a
// stored host action reaching a component that is gone, and routines started from the meter. Each of
// these reached freed memory once; the sanitizer build runs them.
#include <optional>

#include "meter/km_list.h"
#include "platform/binder.h"
#include "support/scene_fixture.h"

namespace {
class LifetimeTest : public SceneTest {
protected:
    Button button(std::string_view name) { return binder().get<Button>(name); }
};

Routine count_frames(int& n) {
    for (;;) {
        co_await next_frame();
        ++n;
    }
}
}  // namespace

TEST_F(LifetimeTest, QuittingWithFocusInATextFieldRunsNoActionOfAGoneComponent) {
    struct Case {
        const char* field;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"inp_setting_price_km", [this] { app().btn_show_setting(); }},
        {"inp_search", [this] { host().show_search(Form{}, owned_text([](const std::string&) {})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        start();
        c.open();
        const auto field = binder().get<InputField>(c.field);
        field.focus();
        ASSERT_TRUE(field.has_focus());  // else the quit below would prove nothing
        field.set_text("7");
        rt_.reset();  // as Exit does
        // The typed price was not stored by a freed meter after quit.
        Prefs prefs(data_dir() + "/prefs.sqlite");
        EXPECT_FALSE(prefs.has_key("price_per_km_val"));
    }
}

TEST_F(LifetimeTest, ATapOnTheButtonOfADestroyedComponentDoesNothing) {
    start();
    const Button play = button("btn_obj_play");
    play.click();
    EXPECT_EQ(app().status_play, 1);  // the tap reaches the live meter
    SceneObject& meter = *rt().object("App");
    meter.destroy(&app());
    play.click();
    button("btn_show_setting").click();
    frames(0.5f, 3);
    EXPECT_EQ(meter.get<App>(), nullptr);
}

TEST_F(LifetimeTest, HostActionsOfAGoneGiverDoNothing) {
    start();
    Bramik& b = host();
    auto giver = std::make_optional<Lifetime>();
    int ran = 0;
    b.show_list_box("List", nullptr, Action(*giver, [&] { ++ran; }));
    b.act_after_close_all_box = Action(*giver, [&] { ++ran; });
    b.add_btn_msg("Go", Action(*giver, [&] { ++ran; }));
    giver.reset();
    b.hide_box();
    Button(b.panel_msg_btn.children().back()).click();
    EXPECT_EQ(ran, 0);

    // The meter's back-key hook and the tier screen's close action die with the meter.
    auto* tiers = rt().object("App")->get<Km_list>();
    rt().object("App")->destroy(&app());
    EXPECT_FALSE(b.act_check_exit_app);
    tiers->btn_close_list_km();
    rt().loop().keys().press(Key::Escape);
    frames(0.016f);
    EXPECT_TRUE(b.panel_exit.active());  // the host handles the key itself
}

TEST_F(LifetimeTest, TheMeterStartsRoutinesOfItsOwn) {
    start();
    int n = 0;
    app().start(count_frames(n));
    frames(0.016f, 3);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(app().running_routines(), 1u);
    rt().object("App")->destroy(&app());
    frames(0.016f, 2);
    EXPECT_EQ(n, 3);
}
