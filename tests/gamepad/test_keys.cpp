// Keys by their stored names, and the window's keys and buttons as those keys.
#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/keys.h"
#include "support/scene_fixture.h"

// Casting each index below key_count to Key works only while the enumerators run from 0 without
// gaps. The set holds views, not copies, so the names must outlive the loop.
TEST(Keys, EveryKeyHasOneNameThatReadsBackAsIt) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < key_count; ++i) {
        const Key k = static_cast<Key>(i);
        const std::string_view n = key_name(k);
        ASSERT_FALSE(n.empty()) << i;
        // The insert reports false when an earlier key already gave this name; two keys sharing
        // one could not both be read back.
        EXPECT_TRUE(seen.insert(n).second) << n;
        EXPECT_EQ(key_from_name(n), k) << n;
    }
    // The names a stored mapping relies on, spelt exactly (case included).
    const std::pair<const char*, Key> stable[] = {
        {"None", Key::None},     {"UpArrow", Key::UpArrow}, {"Return", Key::Return},
        {"Space", Key::Space},   {"W", Key::W},             {"Mouse0", Key::Mouse0},
        {"JoystickButton0", Key::JoystickButton0},          {"JoystickButton19", Key::JoystickButton19}};
    for (const auto& [name, key] : stable) EXPECT_EQ(key_from_name(name), key) << name;
    // An unknown name gives no value at all, which keeps it apart from "None", a valid name that
    // reads back as Key::None.
    EXPECT_EQ(key_from_name("space"), std::nullopt);
    EXPECT_EQ(joystick_button(6), Key::JoystickButton6);
    // Button 19 has a key of its own, but 20 is past the range and gives Key::None.
    EXPECT_EQ(joystick_button(20), Key::None);
}

TEST(Keys, QtKeysAndButtonsMapBothWays) {
    const std::pair<int, Key> keys[] = {{Qt::Key_Up, Key::UpArrow}, {Qt::Key_Return, Key::Return}, {Qt::Key_Space, Key::Space},
                                        {Qt::Key_W, Key::W},        {Qt::Key_5, Key::Alpha5},      {Qt::Key_F12, Key::F12},
                                        {Qt::Key_Escape, Key::Escape}};
    for (const auto& [qt, key] : keys) {
        EXPECT_EQ(key_from_qt(qt), key) << key_name(key);
        EXPECT_EQ(qt_key_of(key), qt) << key_name(key);
    }
    // A mouse button has no Qt key code, so the answer is 0; Qt's buttons come in through
    // key_from_qt_mouse instead.
    EXPECT_EQ(qt_key_of(Key::Mouse0), 0);
    EXPECT_EQ(key_from_qt_mouse(Qt::LeftButton), Key::Mouse0);
    EXPECT_EQ(key_from_qt_mouse(Qt::RightButton), Key::Mouse1);
}

class WindowKeysTest : public SceneTest {};

TEST_F(WindowKeysTest, TheWindowsKeysAndMouseButtonsGoDownInTheNextFrame) {
    start();
    Keys& keys = rt().loop().keys();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    // sendEvent delivers before it returns, so both presses are already in when the frame below
    // runs.
    QCoreApplication::sendEvent(&rt().view(), &down);
    const QPointF at(5, 5);
    QMouseEvent click(QEvent::MouseButtonPress, at, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&rt().view(), &click);
    frames(1.0f / 60);
    EXPECT_TRUE(keys.down(Key::D));
    EXPECT_TRUE(keys.down(Key::Mouse1));
    frames(1.0f / 60);
    // No release was sent, yet nothing is down one frame later: down marks the frame of the press,
    // not a key being held.
    EXPECT_FALSE(keys.any_down());
}
