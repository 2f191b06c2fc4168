// The real gamepad backend, SDL2's game controller API, with one of SDL's virtual controllers: it goes
// through the same code as a USB or Bluetooth pad (this machine has no input device at all).
#include <SDL.h>
#include <filesystem>
#include <signal.h>

#include "framework/device/bramik_game.h"
#include "meter/app.h"
#include "app/backends.h"
#include "platform/gamepad.h"
#include "support/scene_fixture.h"

namespace {
// A virtual controller with the standard buttons, attached for the test's life.
class VirtualPad {
public:
    explicit VirtualPad(const char* name) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = name;
        device_ = SDL_JoystickAttachVirtualEx(&d);
        if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
    }
    ~VirtualPad() { detach(); }
    bool ok() const { return joystick_ != nullptr; }
    void set(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void detach() {
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        device_ = -1;
    }

private:
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class SdlGamepadTest : public SceneTest {
protected:
    void SetUp() override {
        start([](Options& o) {
            o.game = true;
            o.sdl_gamepads = true;
        });
        sdl = dynamic_cast<SdlGamepads*>(&rt().gamepads());
        ASSERT_NE(sdl, nullptr);
        ASSERT_TRUE(sdl->started()) << SDL_GetError();
    }
    // A press and release of the button, as the pad sends them, taken by the backend and seen by the next frame.
    void press(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.set(b, true);
        sdl->pump();
        frames(1.0f / 60);
        pad.set(b, false);
        sdl->pump();
        frames(1.0f / 60);
    }
    Bramik_game& game() { return *rt().object("Bramik")->get<Bramik_game>(); }
    SdlGamepads* sdl = nullptr;
};
}  // namespace

TEST_F(SdlGamepadTest, AVirtualControllerIsNamedPolledAndRunsTheMetersBeginAndStop) {
    EXPECT_TRUE(sdl->names().empty());
    VirtualPad pad("Taxi Wheel Remote");
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    sdl->pump();
    EXPECT_EQ(sdl->names(), std::vector<std::string>{"Taxi Wheel Remote"});

    // The poll every 2.5 s hands the name to the meter, which shows it in its settings (made when
    // first opened, after the poll here).
    frames(0.5f, 5);
    app().btn_show_setting();
    EXPECT_TRUE(app().panel_setting_game.shown());  // a game's settings offer the pad
    EXPECT_EQ(binder().get<Text>("txt_gamepad_status").text(), "Gamepad: Taxi Wheel Remote");

    // The pad's A and Start captured for the Begin/Pause and Stop slots, as a driver sets them up.
    Button(binder().get<Button>("btn_show_gamepad")).click();
    EXPECT_EQ(Text(game().txt_gamepad_name).text(), "Taxi Wheel Remote");
    game().btn_gamepad[4].click();
    press(pad, SDL_CONTROLLER_BUTTON_A);
    frames(0.1f, 4);
    game().btn_gamepad[5].click();
    press(pad, SDL_CONTROLLER_BUTTON_START);
    frames(0.1f, 4);
    EXPECT_EQ(rt().prefs().get_string("gamepad_4"), "JoystickButton0");
    EXPECT_EQ(rt().prefs().get_string("gamepad_5"), "JoystickButton6");
    host().hide_gamepad();
    app().btn_closer_setting();

    ASSERT_EQ(app().status_play, 0);
    press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(app().status_play, 1);  // running
    frames(0.5f, 4);
    press(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(app().btn_obj_new_guest.shown());  // stopped: the next guest's button is up
    EXPECT_EQ(rt().prefs().get_int("length_history"), 1);

    // Unplugged: no name, and the poll reports nothing more.
    pad.detach();
    sdl->pump();
    EXPECT_TRUE(sdl->names().empty());
    game().set_gamped_act_change_status(owned_text([](const std::string& n) { ADD_FAILURE() << "reported " << n; }));
    frames(0.5f, 6);
}

TEST_F(SdlGamepadTest, SdlLeavesCtrlCAndTerminationToTheApp) {
    // SDL is up (SetUp); without its no-signal-handlers hint it would have taken these for itself.
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
    }
}

TEST(GamepadBackend, TheWindowReadsPadsThroughSdlOnlyInGameKind) {
    // An app of kind App has no use for pads: its window neither starts SDL nor wakes to poll for them.
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "pads-kind";
    std::filesystem::create_directories(dir);
    FrameLoop loop;
    for (const bool game : {false, true}) {
        DriverTable table;
        Backends b = choose_backends(Options{}, /*headless=*/false, game, loop, dir, table);
        ASSERT_NE(b.gamepads, nullptr);
        EXPECT_EQ(dynamic_cast<SdlGamepads*>(b.gamepads.get()) != nullptr, game) << "game kind " << game;
        EXPECT_EQ(dynamic_cast<NoGamepads*>(b.gamepads.get()) != nullptr, !game) << "game kind " << game;
    }
}
