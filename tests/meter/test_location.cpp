// The location tracker on the real scene with the scripted location service, in stepped time: legs,
// the first-leg report, pauses, the start-up routine's permission loop and time-out, the map link.
#include <algorithm>
#include <cmath>

#include "meter/manager_location.h"
#include "support/scene_fixture.h"

namespace {
class TrackerTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    ScriptedLocation& loc() { return *rt().scripted_location(); }
    Manager_location& tracker() { return rt().tracker(); }
    std::string distance_shown() { return app().read_digit(3); }
    std::vector<std::string> log() { return rt().dump()["log"].get<std::vector<std::string>>(); }
    // Starts a trip held at (lat, lon): the first fix is taken without a leg.
    void trip_from(float lat, float lon) {
        loc().set_fix(lat, lon);
        app().btn_play();
        frames(0.1f);
        ASSERT_TRUE(tracker().holds_fix());
        ASSERT_EQ(tracker().overallDistance, 0.0f);
    }
    // The car drives for `seconds` (the trip running), then the fix shows where it got to.
    void move_to(float lat, float lon, float seconds = 10.0f) {
        frames(0.5f, static_cast<int>(seconds * 2));
        loc().set_fix(lat, lon);
        frames(0.1f);
    }
};
}  // namespace

TEST_F(TrackerTest, StartUpStartsTheServiceAndHoldsItsFix) {
    // The app's own start-up already ran with no fix: nothing held.
    EXPECT_TRUE(loc().started);
    EXPECT_EQ(loc().accuracy, 1.0f);
    EXPECT_EQ(loc().update_distance, 1.0f);
    EXPECT_FALSE(tracker().holds_fix());
    loc().set_fix(48.5f, 2.25f);
    tracker().re_start();
    EXPECT_EQ(tracker().latA, 48.5f);
    EXPECT_EQ(tracker().lonA, 2.25f);
    EXPECT_TRUE(tracker().holds_fix());
}

TEST_F(TrackerTest, AnEqualFixAddsNothingAndReportsNothing) {
    trip_from(10.0f, 20.0f);
    app().show_digit("7.77", 3);
    frames(0.1f, 30);
    EXPECT_EQ(tracker().overallDistance, 0.0f);
    EXPECT_TRUE(tracker().firstTime);
    EXPECT_EQ(tracker().running_routines(), 0u);
    EXPECT_EQ(distance_shown(), "7.77");
}

TEST_F(TrackerTest, LegsAreHaversineInMetres) {
    struct Case {
        float lat0, lon0, lat1, lon1;
        float metres;
    };
    // 0.001 degree of latitude on the equator, and of longitude at 60 degrees north (about half).
    const Case cases[] = {{0.0f, 10.0f, 0.001f, 10.0f, 111.195f}, {60.0f, 10.0f, 60.0f, 10.001f, 55.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        start();
        trip_from(c.lat0, c.lon0);
        move_to(c.lat1, c.lon1);
        EXPECT_NEAR(tracker().overallDistance, c.metres, 0.1f);
        EXPECT_EQ(tracker().lastDistance, tracker().overallDistance);
        EXPECT_EQ(tracker().latA, c.lat1);
        EXPECT_EQ(tracker().lonA, c.lon1);
    }
    EXPECT_FLOAT_EQ(Manager_location::Radians(180.0f), 3.1415927f);
}

TEST_F(TrackerTest, TheFirstLegIsReportedTwoSecondsLateLaterLegsAtOnce) {
    trip_from(0.0f, 10.0f);
    move_to(0.001f, 10.0f);  // t = 0
    frames(0.5f, 3);
    frames(0.4f);  // 1.9 s
    EXPECT_EQ(distance_shown(), "0.00");
    frames(0.2f);  // 2.1 s
    EXPECT_EQ(distance_shown(), "0.11");
    move_to(0.01f, 10.0f, 30.0f);
    EXPECT_EQ(distance_shown(), "1.11");
}

TEST_F(TrackerTest, LegsDuringTheFirstWaitReportAtOnceAndCountInTheCheck) {
    trip_from(0.0f, 10.0f);
    move_to(0.0005f, 10.0f);
    move_to(0.001f, 10.0f, 1.5f);
    EXPECT_EQ(distance_shown(), "0.11");  // the second leg's own report
    frames(0.5f, 4);
    EXPECT_EQ(distance_shown(), "0.11");
    EXPECT_NEAR(tracker().overallDistance, 111.2f, 0.2f);
}

TEST_F(TrackerTest, AFirstLegOverSixThousandKilometresIsDroppedOncePerRun) {
    // A leg that long takes more than a day even at a taxi's top speed: paused for 30 hours.
    auto far_after_a_pause = [&](float lon) {
        app().btn_play();
        frames(3600.0f, 30);
        loc().set_fix(0.0f, lon);
        app().btn_play();
        frames(0.1f);
    };
    trip_from(0.0f, 0.0f);     // a real fix at (0, 0)
    far_after_a_pause(60.0f);  // 6,672 km
    EXPECT_GT(tracker().overallDistance, 6000000.0f);
    frames(0.5f, 4);
    EXPECT_EQ(tracker().overallDistance, 0.0f);
    EXPECT_EQ(tracker().lastDistance, 0.0f);
    EXPECT_EQ(distance_shown(), "0.00");
    far_after_a_pause(0.0f);  // the same leg back counts: the rule holds once
    EXPECT_GT(tracker().overallDistance, 6000000.0f);
    EXPECT_EQ(distance_shown().substr(0, 5), "6671.");
}

TEST_F(TrackerTest, FixesNoTaxiCouldReachAddNothing) {
    struct Case {
        const char* what;
        std::vector<float> lats;  // one fix a second, at longitude 10
    };
    // 9 degrees of latitude is 1,000 km.
    const Case cases[] = {
        {"a jump and back", {0.0f, 9.0f, 0.0f, 0.0f}},
        {"alternating far apart", {9.0f, 0.0f, 9.0f, 0.0f, 9.0f, 0.0f, 9.0f, 0.0f}},
        {"far for two seconds", {9.0f, 9.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        trip_from(0.0f, 10.0f);
        for (float lat : c.lats) move_to(lat, 10.0f, 1.0f);
        frames(0.5f, 6);
        EXPECT_EQ(tracker().overallDistance, 0.0f);
        EXPECT_EQ(tracker().latA, 0.0f);
        EXPECT_EQ(distance_shown(), "0.00");
        const auto lines = log();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "Location: a fix farther than any taxi drives in the time is refused (a receiver glitch)"),
                  lines.end());
    }
}

TEST_F(TrackerTest, FixesThatAgreeForFiveSecondsMoveAWrongHeldPositionWithoutALeg) {
    trip_from(9.0f, 10.0f);  // the trip began on a glitch: the car is 1,000 km south
    for (int s = 1; s <= 6; ++s) move_to(0.0001f * static_cast<float>(s), 10.0f, 1.0f);
    EXPECT_EQ(tracker().overallDistance, 0.0f);
    EXPECT_NEAR(tracker().latA, 0.0006f, 1e-6f);
    move_to(0.0016f, 10.0f);  // and from there on it counts
    EXPECT_NEAR(tracker().overallDistance, 111.2f, 0.1f);
}

TEST_F(TrackerTest, NoFixAtStartUpThenAFarFirstFixAddsNoLeg) {
    // (0, 0) was never a fix: 5,000 km from it is no leg, and nothing is charged.
    ASSERT_FALSE(tracker().holds_fix());
    app().btn_play();
    EXPECT_EQ(app().p_location_lat_start, 0.0f);
    frames(0.1f, 5);
    EXPECT_EQ(tracker().running_routines(), 0u);
    loc().set_fix(45.0f, 0.0f);
    frames(0.1f);
    EXPECT_EQ(tracker().overallDistance, 0.0f);
    EXPECT_EQ(tracker().latA, 45.0f);
    move_to(45.001f, 0.0f);
    EXPECT_NEAR(tracker().overallDistance, 111.2f, 0.1f);
    frames(0.5f, 4);
    EXPECT_EQ(distance_shown(), "0.11");
}

TEST_F(TrackerTest, IdleOrPausedTakesNoFixAndThePauseIsOneLegAfter) {
    loc().set_fix(0.0f, 10.0f);
    frames(0.1f, 5);  // idle: nothing taken
    EXPECT_FALSE(tracker().holds_fix());
    trip_from(0.0f, 10.0f);
    move_to(0.001f, 10.0f);
    app().btn_play();  // pause
    for (float lat : {0.002f, 0.003f, 0.004f}) move_to(lat, 10.0f);
    EXPECT_EQ(tracker().latA, 0.001f);
    EXPECT_NEAR(tracker().overallDistance, 111.2f, 0.1f);
    app().btn_play();  // keep running: one leg from where the pause began
    frames(0.1f);
    EXPECT_NEAR(tracker().lastDistance, 333.6f, 0.2f);
    EXPECT_NEAR(tracker().overallDistance, 444.8f, 0.3f);
}

TEST_F(TrackerTest, NewGuestResetsTheTotalsButKeepsThePosition) {
    trip_from(0.0f, 10.0f);
    move_to(0.001f, 10.0f);
    app().btn_stop();
    EXPECT_EQ(app().p_location_lat_start, 0.0f);
    app().btn_new_guest();
    EXPECT_EQ(tracker().overallDistance, 0.0f);
    EXPECT_EQ(tracker().lastDistance, 0.0f);
    EXPECT_EQ(tracker().latA, 0.001f);
}

TEST_F(TrackerTest, TheNextTripBeginsWhereTheCarIsNotWhereTheLastEnded) {
    trip_from(0.0f, 10.0f);
    move_to(0.001f, 10.0f);
    app().btn_stop();
    app().btn_new_guest();
    loc().set_fix(0.05f, 10.0f);  // about 5.4 km driven empty to the next guest
    frames(0.1f, 5);
    app().btn_play();
    EXPECT_EQ(app().p_location_lat_start, 0.05f);
    EXPECT_EQ(app().p_location_lon_start, 10.0f);
    move_to(0.051f, 10.0f);
    EXPECT_NEAR(tracker().overallDistance, 111.2f, 0.1f);
}

TEST_F(TrackerTest, LocationOffAsksAndRetriesEveryFiveSeconds) {
    loc().enabled = false;
    loc().starts = 0;
    tracker().re_start();
    EXPECT_EQ(loc().requests, 1);
    EXPECT_EQ(loc().requested, "android.permission.ACCESS_FINE_LOCATION");
    frames(0.5f, 9);  // 4.5 s
    EXPECT_EQ(loc().requests, 1);
    frames(0.5f);  // 5 s
    EXPECT_EQ(loc().requests, 2);
    EXPECT_EQ(loc().starts, 0);
    loc().enabled = true;
    loc().set_fix(1.0f, 2.0f);
    frames(0.5f, 10);
    EXPECT_EQ(loc().requests, 2);
    EXPECT_EQ(loc().starts, 1);
    EXPECT_EQ(tracker().latA, 1.0f);
    EXPECT_TRUE(log().empty());  // no message, no log line
}

TEST_F(TrackerTest, ThePermissionRetryRunsOnTheHost) {
    loc().enabled = false;
    tracker().re_start();
    EXPECT_EQ(loc().requests, 1);
    host().stop_all_act();  // the host's routines stop: its delayed call never comes
    frames(0.5f, 12);
    EXPECT_EQ(loc().requests, 1);
}

TEST_F(TrackerTest, AServiceThatStaysInitializingTimesOutAfterTwentyWaits) {
    struct Case {
        int running_after;  // seconds after which the service runs
        bool timed_out;
    };
    // Running at the 19th check is in time; at the 20th the counter is already spent.
    for (const Case c : {Case{19, false}, Case{20, true}, Case{99, true}}) {
        SCOPED_TRACE(c.running_after);
        start();
        log();
        loc().state = LocationStatus::Initializing;
        loc().set_fix(3.0f, 4.0f);
        tracker().re_start();
        for (int s = 1; s <= 25; ++s) {
            if (s == c.running_after) loc().state = LocationStatus::Running;
            frames(1.0f);
        }
        const auto lines = log();
        EXPECT_EQ(lines == std::vector<std::string>{"Timed out"}, c.timed_out);
        EXPECT_EQ(tracker().holds_fix(), !c.timed_out);
    }
}

TEST_F(TrackerTest, AFailedServiceIsLoggedAndTheHeldPositionStays) {
    log();
    loc().state = LocationStatus::Failed;
    loc().set_fix(3.0f, 4.0f);
    tracker().re_start();
    EXPECT_EQ(log(), std::vector<std::string>{"Unable to determine device location"});
    EXPECT_FALSE(tracker().holds_fix());
    // Sampling still takes the fixes that do arrive.
    app().btn_play();
    frames(0.1f);
    EXPECT_EQ(tracker().latA, 3.0f);
}

TEST_F(TrackerTest, MapLinkOfTheHeldPositionUnderADecimalComma) {
    start([](Options& o) { o.locale = "vi_VN"; });
    loc().set_fix(10.5f, 106.25f);
    tracker().re_start();
    tracker().show_map_locations();
    EXPECT_EQ(rt().scripted_device()->links, std::vector<std::string>{"https://www.google.com?q=10.5,106.25"});
}

TEST_F(TrackerTest, DevelopmentModeSwitchesTheTrackerOffBeforeItStarts) {
    start([](Options& o) { o.develop = true; });
    EXPECT_FALSE(loc().started);
    loc().set_fix(1.0f, 1.0f);
    app().btn_play();
    frames(0.1f, 3);
    EXPECT_FALSE(tracker().holds_fix());
}

TEST_F(TrackerTest, TheHeaderShowsThePositionsStateInFourStates) {
    // The shown text of the indicator as the driver's dump gives it, and the state beside the tracker's.
    auto shown = [&] {
        const auto d = rt().dump();
        std::vector<std::string> texts;
        for (const auto& t : d["texts"])
            if (t[0] == "txt_location_state") texts.push_back(t[1].get<std::string>());
        EXPECT_EQ(texts.size(), 1u);
        return d["location"]["state"].get<std::string>() + " | " + (texts.empty() ? "" : texts[0]);
    };
    EXPECT_EQ(shown(), "searching | GPS: searching");  // running, no fix yet
    loc().state = LocationStatus::Initializing;
    frames(0.5f);
    EXPECT_EQ(shown(), "searching | GPS: searching");
    loc().state = LocationStatus::Running;
    loc().set_fix(10.5f, 106.25f);
    frames(0.5f);
    EXPECT_EQ(shown(), "fix | GPS: fix");
    frames(1.0f, 9);  // 9.5 s since the fix
    EXPECT_EQ(shown(), "fix | GPS: fix");
    frames(1.0f);
    EXPECT_EQ(shown(), "no fix | GPS: no fix");
    loc().set_fix(10.5f, 106.25f);  // the same place again: the receiver is back
    frames(0.5f);
    EXPECT_EQ(shown(), "fix | GPS: fix");
    loc().state = LocationStatus::Failed;
    frames(0.5f);
    EXPECT_EQ(shown(), "failed | GPS: failed");
    loc().state = LocationStatus::Running;
    loc().enabled = false;  // location off for the app
    frames(0.5f);
    EXPECT_EQ(shown(), "failed | GPS: failed");

    // Start-up timed out with no fix: no fix, rather than searching for ever.
    start();
    loc().state = LocationStatus::Initializing;
    tracker().re_start();
    frames(1.0f, 21);
    EXPECT_EQ(shown(), "no fix | GPS: no fix");

    // Development mode runs on test data: no indicator.
    start([](Options& o) { o.develop = true; });
    const auto d = rt().dump();
    for (const auto& t : d["texts"]) EXPECT_NE(t[0], "txt_location_state");
}
