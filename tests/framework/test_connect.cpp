// The connectivity watch on the real scene: the start-up check, the lost-connection message, the
// online and offline objects and their events, and the retry every 5 seconds in stepped frames.
#include <gtest/gtest.h>

#include "framework/core/bramik_lost_internet.h"
#include "support/media_support.h"

using namespace media_test;

namespace {
class ConnectTest : public SceneTest {
protected:
    void start_with_network(bool online) {
        start([online](Options& o) { o.offline = !online; });
        watch = SceneObject::find_component<Bramik_lost_internet>("Bramik");
        ASSERT_NE(watch, nullptr);
        watch->act_when_online.add(owner_, [this] { ++online_events; });
        watch->act_when_offline.add(owner_, [this] { ++offline_events; });
    }
    void set_network(bool online) { rt().scripted_device()->online = online; }
    bool online_look() const {
        for (const auto& e : watch->emp_online)
            if (!e.active()) return false;
        for (const auto& e : watch->emp_offline)
            if (e.active()) return false;
        return true;
    }
    bool offline_look() const {
        for (const auto& e : watch->emp_online)
            if (e.active()) return false;
        for (const auto& e : watch->emp_offline)
            if (!e.active()) return false;
        return true;
    }
    // Seconds of app time in 1/60 s frames.
    void run(double s) { frames(1.0f / 60, static_cast<int>(s * 60 + 0.5)); }

    Bramik_lost_internet* watch = nullptr;
    int online_events = 0, offline_events = 0;
};
}  // namespace

TEST_F(ConnectTest, StartUpWithANetworkShowsNoMessageAndTheOnlineObjects) {
    start_with_network(true);
    ASSERT_FALSE(watch->emp_online.empty());
    ASSERT_FALSE(watch->emp_offline.empty());
    EXPECT_FALSE(host().panel_msg.active());
    EXPECT_TRUE(online_look());
    EXPECT_TRUE(watch->is_online());
    EXPECT_EQ(watch->running_routines(), 0u);
}

TEST_F(ConnectTest, StartUpOfflineShowsTheMessageWithOneRetryButtonAndTheOfflineObjects) {
    start_with_network(false);
    Bramik& b = host();
    EXPECT_TRUE(b.panel_msg.active());
    EXPECT_TRUE(b.Canvas_bramik.active());
    EXPECT_EQ(b.msg_title.text(), "Lost Internet connection");
    EXPECT_EQ(b.msg_txt.text(), "Please check your network connection, currently the app cannot access the Internet");
    ASSERT_TRUE(watch->icon_lost_internet);
    EXPECT_EQ(b.icon_msg_img.picture(), watch->icon_lost_internet);
    const auto buttons = b.panel_msg_btn.children();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(Text(buttons[0].find("txt_btn_msg")).text(), "Try checking again!");
    EXPECT_TRUE(offline_look());
    EXPECT_FALSE(watch->is_online());
    EXPECT_EQ(watch->running_routines(), 1u);

    // A second check while offline: still exactly one button, and a second retry loop.
    watch->check_connect_internet();
    EXPECT_EQ(b.panel_msg_btn.children().size(), 1u);
    EXPECT_EQ(offline_events, 1);
    EXPECT_EQ(watch->running_routines(), 2u);
}

TEST_F(ConnectTest, NetworkBackWithinFiveSecondsSwitchesOnceAndClosesTheMessage) {
    start_with_network(false);
    Bramik& b = host();
    watch->check_connect_internet();  // two loops now, started 0 s apart
    run(2.0);
    set_network(true);
    run(2.9);  // 4.9 s: no loop has looked again yet
    EXPECT_TRUE(offline_look());
    EXPECT_TRUE(b.panel_msg.active());
    EXPECT_EQ(online_events, 0);
    run(0.2);  // 5.1 s
    EXPECT_TRUE(online_look());
    EXPECT_EQ(online_events, 1);  // the first loop to see it stopped the other
    EXPECT_FALSE(b.panel_msg.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
    EXPECT_TRUE(watch->is_online());
    EXPECT_EQ(watch->running_routines(), 0u);
    run(20);
    EXPECT_EQ(online_events, 1);
}

TEST_F(ConnectTest, WhileOfflineTheNetworkIsTestedEveryFiveSeconds) {
    start_with_network(false);
    run(14.9);  // checks at 5 and 10 s found nothing
    EXPECT_TRUE(offline_look());
    EXPECT_EQ(watch->running_routines(), 1u);
    set_network(true);
    run(0.2);  // the one at 15 s
    EXPECT_TRUE(online_look());
    EXPECT_EQ(online_events, 1);
}

TEST_F(ConnectTest, RetryButtonOnlyClosesTheMessage) {
    start_with_network(false);
    Bramik& b = host();
    Button(b.panel_msg_btn.children()[0]).click();
    EXPECT_FALSE(b.panel_msg.active());
    EXPECT_TRUE(offline_look());  // it does not test the network itself
    EXPECT_EQ(watch->running_routines(), 1u);
    // The network returns while a list box is open: only a message would close, the list stays.
    b.show_list_box("List", nullptr);
    set_network(true);
    run(5.1);
    EXPECT_TRUE(online_look());
    EXPECT_TRUE(b.panel_box.active());
}

TEST_F(ConnectTest, IsOnlineKeepsTheLastReadingUntilTheNextCheck) {
    start_with_network(true);
    set_network(false);
    EXPECT_TRUE(watch->is_online());
    EXPECT_TRUE(watch->is_offline());
    EXPECT_FALSE(watch->is_online());
}

TEST_F(ConnectTest, TheCheckRunsAtStartUpOnlyWhenConfigured) {
    const std::string config = data_dir() + "/no-check.json";
    {
        auto doc = Config::load().doc();
        doc["framework"]["check_lost_internet"] = false;
        std::ofstream(config) << doc.dump();
    }
    start([&](Options& o) {
        o.offline = true;
        o.config = config;
    });
    EXPECT_FALSE(host().panel_msg.active());
    EXPECT_TRUE(SceneObject::find_component<Bramik_lost_internet>("Bramik")->is_online());  // nothing read reachability
}
