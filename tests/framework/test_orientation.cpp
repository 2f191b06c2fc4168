// The orientation watcher on a small scene of its own: the start-up layout from the screen's shape, the
// poll every CheckDelay with its two events, the device's orientation through the driver's `turn`, and
// watchers that keep their own state.
#include <QOrientationSensor>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "framework/device/bramik_device_orientation_change.h"
#include "platform/screen_qt.h"
#include "support/scene_fixture.h"

namespace {
using Watcher = Bramik_DeviceOrientationChange;

// Two watchers' holders: "one" with an item in both of its sets, "two" not choosing at start-up.
constexpr const char* kScene = R"(import QtQuick
Item {
    Item { id: p; objectName: "p" }
    Item { id: l; objectName: "l"; visible: false }
    Item { id: both; objectName: "both" }
    Item { id: p2; objectName: "p2"; visible: false }
    Item { id: l2; objectName: "l2"; visible: false }
    QtObject {
        objectName: "one"
        property list<Item> emp_portrait: [p, both]
        property list<Item> emp_Landscape: [l, both]
    }
    QtObject {
        objectName: "two"
        property list<Item> emp_portrait: [p2]
        property list<Item> emp_Landscape: [l2]
        property bool is_load_on_start: false
    }
}
)";

constexpr ComponentEntry kOne[] = {component_on<Watcher>("one")};
constexpr ComponentEntry kBoth[] = {component_on<Watcher>("one"), component_on<Watcher>("two")};

class OrientationTest : public SceneTest {
protected:
    Runtime& start_watchers(std::span<const ComponentEntry> list, int width, int height) {
        const std::string dir = scene_dir_.path().toStdString();
        std::ofstream(dir + "/Scene.qml") << kScene;
        std::ofstream(dir + "/config.json") << "{\"window\": {\"width\": " << width << ", \"height\": " << height << "}}";
        return start_components(list, [&](Options& o) {
            o.scene = dir + "/Scene.qml";
            o.config = dir + "/config.json";
        });
    }
    Watcher& watcher(const char* object) { return *rt().object(object)->get<Watcher>(); }
    bool shown(const char* name) { return scene().find(name).active(); }
    // A driver line, as a script gives it.
    void drive(const std::string& command, const std::string& args) {
        const DriverCommand* c = rt().driver_table().find(command);
        ASSERT_NE(c, nullptr) << command;
        std::ostringstream out;
        DriverLine line(args, out);
        ASSERT_TRUE(c->run(line)) << command << " " << args << ": " << line.reason();
    }
    // Counts each watcher's events, in the order raised.
    std::vector<std::string> events;
    void listen(const char* object) {
        watcher(object).OnResolutionChange.add(owner_, [this, object] { events.push_back(std::string(object) + " size"); });
        watcher(object).OnOrientationChange.add(owner_, [this, object] { events.push_back(std::string(object) + " turn"); });
    }
    // Just over one poll interval, in frames.
    void poll() { frames(Watcher::CheckDelay / 4, 5); }
    QTemporaryDir scene_dir_;
};
}  // namespace

// The shape at start-up chooses the set: wider than tall is landscape, a square screen portrait.
TEST_F(OrientationTest, TheStartUpLayoutFollowsTheScreensShape) {
    struct Case {
        int w, h;
        bool portrait;
    };
    for (const Case c : {Case{480, 854, true}, Case{854, 480, false}, Case{600, 600, true}, Case{601, 600, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        start_watchers(kOne, c.w, c.h);
        EXPECT_EQ(watcher("one").get_status_portrait(), c.portrait);
        EXPECT_EQ(shown("p"), c.portrait);
        EXPECT_EQ(shown("l"), !c.portrait);
        EXPECT_EQ(watcher("one").emp_portrait.size(), 2u);  // bound for real: the holder's lists
    }
}

TEST_F(OrientationTest, WithoutTheStartUpChoiceBothSetsKeepTheirSceneStateUntilAChange) {
    start_watchers(kBoth, 854, 480);
    EXPECT_FALSE(watcher("two").is_load_on_start);
    poll();
    EXPECT_FALSE(shown("p2"));
    EXPECT_FALSE(shown("l2"));
    drive("screen", "480 854");
    poll();
    EXPECT_TRUE(shown("p2"));
    EXPECT_FALSE(shown("l2"));
}

// An object in both sets ends as the set last shown would have it: hidden in portrait, shown in landscape.
TEST_F(OrientationTest, AnObjectInBothSetsFollowsTheSecondStep) {
    start_watchers(kOne, 480, 854);
    EXPECT_FALSE(shown("both"));
    watcher("one").act_Landscape();
    EXPECT_TRUE(shown("both"));
    watcher("one").act_portrait();
    EXPECT_FALSE(shown("both"));
}

// Turning the device, poll by poll: which events each turn raises and which set it leaves shown.
TEST_F(OrientationTest, TurningTheDeviceRaisesItsEventsAndSwitchesTheSet) {
    start_watchers(kOne, 480, 854);
    listen("one");
    drive("turn", "portrait");
    poll();
    EXPECT_EQ(events, (std::vector<std::string>{"one turn"}));  // unknown at the first poll, then portrait
    events.clear();

    struct Step {
        const char* turn;
        const char* screen;  // "" keeps the size
        std::vector<std::string> events;
        bool portrait;
    };
    const Step steps[] = {
        // Lying flat says nothing: no event, the set stays.
        {"face_up", "", {}, true},
        {"face_down", "", {}, true},
        // Portrait to landscape left, the screen turning with it: the size first, then the orientation.
        {"landscape_left", "854 480", {"one size", "one turn"}, false},
        // Left to right: the same shape, only the orientation event.
        {"landscape_right", "", {"one turn"}, false},
        // Upside down with the screen kept: the event, the landscape set kept.
        {"portrait_upside_down", "", {"one turn"}, false},
        // Upside down and the screen turning to portrait: the shape decides.
        {"portrait_upside_down", "480 854", {"one size"}, true},
        // A resize alone (a desktop window) switches by the shape.
        {"portrait_upside_down", "1000 600", {"one size"}, false},
        // Portrait read by the sensor brings the portrait set back whatever the shape.
        {"portrait", "", {"one turn"}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.turn) + " " + s.screen);
        drive("turn", s.turn);
        if (*s.screen) drive("screen", s.screen);
        poll();
        EXPECT_EQ(events, s.events);
        EXPECT_EQ(watcher("one").get_status_portrait(), s.portrait);
        EXPECT_EQ(shown("p"), s.portrait);
        EXPECT_EQ(shown("l"), !s.portrait);
        events.clear();
    }
}

// The poll keeps its interval: a change is seen within CheckDelay, not before the next poll.
TEST_F(OrientationTest, AChangeIsSeenAtTheNextPoll) {
    start_watchers(kOne, 480, 854);
    listen("one");
    frames(0.1f);
    drive("screen", "854 480");
    frames(0.1f, 8);  // 0.9 s after the first poll: not yet
    EXPECT_TRUE(events.empty());
    frames(0.1f, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"one size"}));
}

// Each watcher keeps its own size, orientation and alive flag: both see one change, and destroying one
// leaves the other polling.
TEST_F(OrientationTest, TwoWatchersEachSeeEveryChangeAndOutliveOneAnother) {
    start_watchers(kBoth, 480, 854);
    listen("one");
    listen("two");
    drive("screen", "854 480");
    drive("turn", "landscape_left");
    poll();
    EXPECT_EQ(events, (std::vector<std::string>{"one size", "one turn", "two size", "two turn"}));
    events.clear();

    rt().object("one")->destroy(&watcher("one"));
    drive("screen", "480 854");
    drive("turn", "portrait");
    poll();
    EXPECT_EQ(events, (std::vector<std::string>{"two size", "two turn"}));
    EXPECT_TRUE(shown("p2"));
    EXPECT_FALSE(shown("l2"));
    EXPECT_EQ(rt().dump()["two"], (nlohmann::ordered_json{{"layout", "portrait"}, {"size", {480, 854}}, {"device", "portrait"}}));
    EXPECT_FALSE(rt().dump().contains("one"));
}

TEST_F(OrientationTest, TheDriversScreenCommandsRefuseWhatNoScreenIs) {
    start_watchers(kOne, 480, 854);
    for (const auto& [command, args] : std::vector<std::pair<std::string, std::string>>{
             {"screen", "0 480"}, {"screen", "480"}, {"screen", "480 nan"}, {"screen", "480 854 1"}, {"turn", "sideways"}, {"turn", ""}}) {
        std::ostringstream out;
        DriverLine line(args, out);
        EXPECT_FALSE(rt().driver_table().find(command)->run(line)) << command << " " << args;
    }
    frames(0.1f);
    EXPECT_EQ(rt().dump()["screen"], (nlohmann::ordered_json{{"size", {480, 854}}, {"device", "unknown"}}));
}

// A scene whose holder is missing, or lists something that is not an item, does not start.
TEST_F(OrientationTest, AMissingHolderIsAWiringFault) {
    const std::string dir = scene_dir_.path().toStdString();
    std::ofstream(dir + "/Scene.qml") << "import QtQuick\nItem {\n QtObject { objectName: \"one\"; property list<QtObject> emp_portrait: [QtObject {}]\n"
                                         " property int emp_Landscape: 3 }\n}\n";
    constexpr ComponentEntry kThree[] = {component_on<Watcher>("one"), component_on<Watcher>("three")};
    std::string error;
    try {
        start_components(kThree, [&](Options& o) { o.scene = dir + "/Scene.qml"; });
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    for (const char* expected : {"Scene: one.emp_portrait [0] is not an item", "Scene: one.emp_Landscape is not a list of items",
                                 "Scene: no element named three"})
        EXPECT_NE(error.find(expected), std::string::npos) << expected << "\nin: " << error;
}

// The real screen on this machine: no sensor measures the orientation, so it stays unknown (Qt's generic
// sensor would say portrait), and the choice of sensor skips Qt's inventions.
TEST(OrientationSensor, OnlyASensorThatMeasuresTheDeviceIsUsed) {
    EXPECT_EQ(measured_orientation_sensor({"generic.orientation", "dummy.orientation"}), "");
    EXPECT_EQ(measured_orientation_sensor({"generic.orientation", "iio-sensor-proxy.orientationsensor"}),
              "iio-sensor-proxy.orientationsensor");
    QQuickView view;
    view.resize(300, 200);
    const auto screen = make_qt_screen(view);
    EXPECT_EQ(screen->size(), (ScreenSize{300, 200}));
    std::vector<std::string> offered;
    for (const QByteArray& id : QSensor::sensorsForType(QOrientationSensor::sensorType)) offered.push_back(id.toStdString());
    if (measured_orientation_sensor(offered).empty()) {
        EXPECT_EQ(screen->orientation(), DeviceOrientation::unknown);
    }
}
