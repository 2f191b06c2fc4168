// The meter controller on the real scene: the trip's states, time and fare, the display and settings.
#include "app/frame_driver.h"
#include "meter/history.h"
#include "meter/km_list.h"
#include "meter/manager_location.h"
#include "platform/url.h"
#include "support/scene_fixture.h"

namespace {
class MeterTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    std::string shown(int area) { return app().read_digit(area); }
    void set_price(const std::string& text) {
        app().btn_show_setting();
        app().inp_setting_price_km.set_text(text);
        app().on_done_update_price_km();
        app().btn_closer_setting();
    }
    Manager_location& tracker() { return *SceneObject::find("App")->get<Manager_location>(); }
    bool shown_button(const Button& b) { return b.active(); }
};
}  // namespace

TEST_F(MeterTest, StartUpShowsTheIdleMeter) {
    EXPECT_EQ(shown(2), "h");
    EXPECT_EQ(shown(1), "1");  // no stored default price: 1
    EXPECT_EQ(app().price_per_km, 1.0f);
    EXPECT_EQ(app().txt_btn_play.text(), "Begin");
    EXPECT_FALSE(app().btn_obj_stop.active());
    EXPECT_FALSE(app().btn_obj_print.active());
    EXPECT_FALSE(app().btn_obj_new_guest.active());
    EXPECT_TRUE(app().btn_obj_play.active());
    EXPECT_TRUE(rt().scripted_device()->awake);
}

TEST_F(MeterTest, RunningTimeCountsOneSecondEveryThirdHalfSecondFrame) {
    app().btn_play();
    EXPECT_EQ(app().txt_btn_play.text(), "Pause");
    const std::string before = shown(0);
    frames(0.5f, 2);
    EXPECT_EQ(shown(0), before);
    frames(0.5f);
    EXPECT_EQ(shown(0), "00:00:01");
    frames(0.5f, 3);
    EXPECT_EQ(shown(0), "00:00:02");
    EXPECT_EQ(app().time_second, 2.0f);
}

// The window's frames come from a timer at uneven times; the trip counts them as the stepped headless
// run counts frames of the same durations.
TEST_F(MeterTest, WindowFramesCountTimeAsSteppedFrames) {
    const int ms[] = {16, 17, 16, 33, 16, 17, 50, 16, 250};
    constexpr int kFrames = 900;
    auto trip = [&](const std::function<void(int)>& frame) {
        start();
        app().btn_play();
        for (int i = 0; i < kFrames; ++i) frame(ms[i % std::size(ms)]);
        const auto counted = std::pair{app().time_second, rt().loop().time()};
        app().btn_stop();  // else the next start would show this trip again, paused
        return counted;
    };
    std::unique_ptr<FrameDriver> window;
    qint64 now_ns = 0;
    const auto by_window = trip([&](int d) {
        if (!window) window = std::make_unique<FrameDriver>(rt().loop());
        now_ns += qint64{d} * 1'000'000;
        window->frame_at(now_ns);
    });
    window.reset();
    const auto stepped = trip([&](int d) { frames(static_cast<float>(d / 1e3)); });
    EXPECT_GT(by_window.first, 20.0f);
    EXPECT_EQ(by_window, stepped);
}

// A window that sleeps between frames: it steps the loop only in the frames the loop has work for, on
// the same frame grid. A trip of ten minutes begun after the meter rested, with a fix now and then (or
// development mode's test distance), counts what frames stepped every 17 ms count, in a small share of
// the frames.
TEST_F(MeterTest, SleepingWindowCountsWhatSteppedFramesCount) {
    constexpr qint64 kTick = 17'000'000;
    constexpr qint64 kTrip = 600'000'000'000;  // ten minutes
    struct Reading {
        float time_second, km, bill;
        std::string digits[4];
        bool operator==(const Reading&) const = default;
    };
    for (const bool develop : {false, true}) {
        SCOPED_TRACE(develop ? "development mode" : "fixes");
        // A fix every 2.3 s, off the frame grid, 15 m further east each time.
        auto fix_at = [](qint64 ns) { return static_cast<float>(106.7 + 0.000137 * static_cast<double>(ns / 2'300'000'000)); };
        auto trip = [&](bool sleeping, int& frames_run) {
            start([&](Options& o) { o.develop = develop; });
            if (!develop) rt().scripted_location()->set_fix(10.77f, fix_at(0));
            FrameDriver window(rt().loop());
            window.set_interval_ns(kTick);
            frames_run = 0;
            qint64 now = 0;
            // The meter rests for 10 s before Begin is tapped; none of it goes into the trip.
            constexpr qint64 kTap = 10'000'005'000;
            for (qint64 at; (at = sleeping ? window.next_frame_ns(now) : now + kTick) >= 0 && at <= kTap;) window.frame_at(now = at);
            now = kTap;
            window.input_at(now);
            app().btn_play();
            qint64 next_fix = now + 2'300'000'000;
            while (now < kTap + kTrip) {
                qint64 at = sleeping ? window.next_frame_ns(now) : now + kTick - now % kTick;
                if (!develop && (at < 0 || at > next_fix)) {
                    // The fix arrives between frames; the window sees it before it waits again.
                    now = next_fix;
                    rt().scripted_location()->set_fix(10.77f, fix_at(now));
                    next_fix += 2'300'000'000;
                    continue;
                }
                if (at < 0 || at > kTap + kTrip) break;
                now = at;
                window.frame_at(now);
                ++frames_run;
            }
            Reading r{app().time_second, app().get_km(), app().bill_price, {}};
            for (int i = 0; i < 4; ++i) r.digits[i] = shown(i);
            app().btn_stop();  // else the next start would show this trip again, paused
            return r;
        };
        int stepped_frames = 0, sleeping_frames = 0;
        const Reading stepped = trip(false, stepped_frames);
        const Reading slept = trip(true, sleeping_frames);
        EXPECT_EQ(slept.time_second, stepped.time_second);
        EXPECT_EQ(slept.km, stepped.km);
        EXPECT_EQ(slept.bill, stepped.bill);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(slept.digits[i], stepped.digits[i]) << "area " << i;
        EXPECT_GT(stepped.time_second, 400.0f);  // 600 s / 1.411 s
        EXPECT_GT(stepped.km, develop ? 80.0f : 3.5f);
        EXPECT_LT(sleeping_frames * 20, stepped_frames) << sleeping_frames << " of " << stepped_frames;
    }
}

namespace {
Routine wake_after(double s, const FrameLoop& loop, double& woke_at) {
    co_await seconds(s);
    woke_at = loop.time();
}
}  // namespace

// A routine waiting 5 s is resumed in the first frame on the grid after its deadline, the window having
// slept until then; an idle meter then wants no frame at all until an event comes.
TEST_F(MeterTest, SleepingWindowWakesARoutineWithinAFrameOfItsDeadline) {
    FrameDriver window(rt().loop());
    constexpr qint64 kTick = 16'000'000;
    window.set_interval_ns(kTick);
    qint64 now = 0;
    int frames_run = 0;
    auto sleep_and_frame = [&] {
        const qint64 at = window.next_frame_ns(now);
        if (at < 0) return false;
        now = at;
        window.frame_at(now);
        ++frames_run;
        return true;
    };
    // The start-up's own routines (the tracker's start, the connectivity check) end or go to sleep; then
    // only the orientation watcher's poll wakes an idle meter, once a second.
    for (int i = 0; i < 1000 && now < 60'000'000'000 && sleep_and_frame();) ++i;
    const auto idle_gap = [&] { return window.next_frame_ns(now) - now; };
    EXPECT_GE(idle_gap(), 1'000'000'000 - 2 * kTick) << "an idle meter still wants frames";

    RoutineOwner owner(&rt().loop());
    double woke_at = -1;
    const double began = rt().loop().time();
    owner.start(wake_after(5, rt().loop(), woke_at));
    frames_run = 0;
    while (woke_at < 0 && sleep_and_frame()) {
    }
    EXPECT_GE(woke_at - began, 5.0 - 1e-6);
    EXPECT_LE(woke_at - began, 5.0 + 1.6e-2 + 1e-6);
    EXPECT_LE(frames_run, 2 + 5);  // slept through the 5 s but for the watcher's polls

    // A key pressed while it sleeps is handled in the next frame on the grid.
    rt().loop().keys().press(Key::Space);
    const qint64 key_at = window.next_frame_ns(now + 3 * kTick + 5);
    EXPECT_EQ(key_at, now + 4 * kTick);
}

TEST_F(MeterTest, FareFollowsTheShortTripRule) {
    struct Case {
        float metres;
        const char* price;
        const char* fare;
    };
    // Below 1.2 km the distance is divided by the price; from 1.2 km on it is multiplied.
    const Case cases[] = {{1000, "10", "0.10"}, {1200, "10", "12.00"}, {800, "4", "0.20"}, {3000, "4", "12.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fare);
        start();
        set_price(c.price);
        app().btn_play();
        EXPECT_EQ(shown(2), "0.0");
        app().show_digit_price_bill(c.metres);
        frames(0.5f, 16);  // 8.0 s: not yet more than 8
        EXPECT_EQ(shown(2), "0.0");
        frames(0.5f);
        EXPECT_EQ(shown(2), c.fare);
        app().btn_stop();  // else the next start would show this trip again, paused
    }
}

TEST_F(MeterTest, DistanceUpdateDrawsKilometresButNotThePrice) {
    set_price("10");
    app().btn_play();
    app().show_digit_price_bill(2345);
    EXPECT_EQ(shown(3), "2.35");  // 2.345 as a float is just below 2.345
    EXPECT_EQ(shown(1), "10");
    EXPECT_EQ(app().get_km(), 2.345f);
}

TEST_F(MeterTest, PauseStopsTimeAndFare) {
    set_price("10");
    app().btn_play();
    app().show_digit_price_bill(2000);
    frames(0.5f, 17);
    EXPECT_EQ(shown(2), "20.00");
    const std::string time = shown(0);
    app().btn_play();
    EXPECT_EQ(app().status_play, 2);
    EXPECT_EQ(app().txt_btn_play.text(), "Keep Running");
    app().show_digit_price_bill(5000);  // a fix arriving now changes the distance, not the fare
    frames(0.5f, 40);
    EXPECT_EQ(shown(0), time);
    EXPECT_EQ(shown(2), "20.00");
    app().btn_play();
    EXPECT_EQ(app().status_play, 1);
    EXPECT_EQ(app().txt_btn_play.text(), "Pause");
}

TEST_F(MeterTest, StopStoresTheTripAsOneHistoryEntry) {
    set_price("10");
    tracker().lonA = 106.7f;
    tracker().latA = 10.77f;
    app().btn_play();
    app().show_digit_price_bill(2000);
    frames(0.5f, 17);  // the fare is computed: 20.00
    app().show_digit_price_bill(2500);
    frames(0.5f, 3);  // between two fare updates: the meter still shows 20.00
    EXPECT_EQ(shown(2), "20.00");
    tracker().lonA = 106.8f;
    app().btn_stop();

    const Prefs& p = rt().prefs();
    EXPECT_EQ(p.get_int("length_history", 0), 1);
    for (const char* k : History::kEntryKeys) EXPECT_TRUE(p.has_key(std::string(k) + "0")) << k;
    EXPECT_EQ(p.get_float("h_time_0"), app().time_second);
    EXPECT_EQ(p.get_float("h_km_0"), 2.5f);
    EXPECT_EQ(p.get_float("h_price_km_0"), 10.0f);
    EXPECT_EQ(p.get_float("h_price_km_Promotional_0"), 10.0f);
    EXPECT_EQ(p.get_float("h_bill_0"), 25.0f);  // the fare of the final distance
    EXPECT_EQ(p.get_float("h_lon_start_0"), 106.7f);
    EXPECT_EQ(p.get_float("h_lat_start_0"), 10.77f);
    EXPECT_EQ(p.get_float("h_lon_end_0"), 106.8f);
    EXPECT_EQ(p.get_string("h_currency_0"), "$");
    EXPECT_FALSE(p.get_string("h_date_time_0").empty());

    EXPECT_EQ(app().txt_btn_play.text(), "Begin");
    EXPECT_FALSE(app().btn_obj_play.active());
    EXPECT_FALSE(app().btn_obj_stop.active());
    EXPECT_TRUE(app().btn_obj_print.active());
    EXPECT_TRUE(app().btn_obj_new_guest.active());
    // One trip, one fare: drawn, printed, stored and totalled by the history alike.
    EXPECT_EQ(shown(2), "25.00");
    app().btn_print_invoice_printing();
    ASSERT_EQ(rt().scripted_device()->links.size(), 1u);
    EXPECT_NE(rt().scripted_device()->links[0].find(percent_encode("Total amount:25.00 $")), std::string::npos);
    EXPECT_NE(app().history->invoice_text(0).find("Total amount:25.00 $"), std::string::npos);
}

TEST_F(MeterTest, NewGuestClearsTheCountersButNotDistanceOrPrice) {
    set_price("10");
    app().btn_play();
    app().show_digit_price_bill(2000);
    frames(0.5f, 17);
    tracker().overallDistance = 2000;
    app().btn_stop();
    app().btn_new_guest();
    EXPECT_EQ(shown(2), "h");
    EXPECT_EQ(shown(0), "00:00:00");
    EXPECT_EQ(shown(3), "2.00");
    EXPECT_EQ(shown(1), "10");
    EXPECT_EQ(app().km, 0.0f);
    EXPECT_EQ(app().time_second, 0.0f);
    EXPECT_EQ(app().bill_price, 0.0f);
    EXPECT_EQ(tracker().overallDistance, 0.0f);
    EXPECT_TRUE(app().btn_obj_play.active());
    EXPECT_FALSE(app().btn_obj_print.active());
    EXPECT_FALSE(app().btn_obj_new_guest.active());
}

TEST_F(MeterTest, DrawingTextsAsGlyphs) {
    struct Case {
        const char* text;
        const char* reads;
    };
    const Case cases[] = {{"0.0", "0.0"}, {"12,50", "12.50"}, {"00:00:00", "00:00:00"}, {"", ""},
                          {"1a-", "1?-"}, {"-12\u066B5", "-12.5"}, {"\xFF" "1", "?1"}, {"E\xC3\xA9", "??"}};
    for (const auto& c : cases) {
        app().show_digit(c.text, 1);
        EXPECT_EQ(shown(1), c.reads) << c.text;
    }
    app().show_digit("h", 2);
    auto glyphs = app().digit_control[2].area_digit.children();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(item_of(glyphs[0])->width(), 140);
    EXPECT_EQ(item_of(glyphs[0])->height(), 10);
}

// Glyphs are reused from one drawing of an area to the next: nothing an earlier drawing left (a picture,
// the bar's size, a recolour, more glyphs) may show through, neither in the items nor on screen.
TEST_F(MeterTest, RedrawnAreaLooksAsIfDrawnOnce) {
    struct Glyph {
        PictureRef picture;
        qreal width, height, scale;
        Color color;
        bool visible;
        bool operator==(const Glyph&) const = default;
    };
    auto glyphs = [&](int area) {
        std::vector<Glyph> out;
        for (const Element& el : app().digit_control[static_cast<size_t>(area)].area_digit.children()) {
            const ImageElement e(el);
            QQuickItem* g = item_of(el);
            out.push_back({e.picture(), g->width(), g->height(), g->scale(), e.color(), g->isVisible()});
        }
        return out;
    };
    const char* last = "h0:1a";  // the bar, digits, a colon and a character without a glyph
    start();
    // The reference: each glyph made from the template under the emptied area, given its picture, the
    // bar its size.
    host().clear_contain(app().digit_control[0].area_digit);
    for (const PictureRef& p : {app().sp_digit_number[11], app().sp_digit_number[0], app().sp_digit_number[10],
                                app().sp_digit_number[1], PictureRef{}}) {
        ImageElement g(app().digit_control[0].area_digit.add(app().obj_digit_n));
        g.set_picture(p);
        if (p == app().sp_digit_number[11]) g.set_size(140, 10);
    }
    frames(1.0f / 60);
    const auto fresh = glyphs(0);
    const QImage fresh_shot = rt().view().grabWindow();
    ASSERT_EQ(fresh.size(), 5u);

    start();
    for (const char* before : {"88:88:88:88", "h", "", "1a", "0.0h", "12,50"}) {
        app().show_digit(before, 0);
        app().digit_control[0].change_color();
        frames(1.0f / 60);
        EXPECT_EQ(shown(0).size(), std::string_view(before).size()) << before;
    }
    app().show_digit(last, 0);
    EXPECT_EQ(shown(0), "h0:1?");
    EXPECT_TRUE(glyphs(0) == fresh);
    EXPECT_TRUE(rt().view().grabWindow() == fresh_shot);
}

// The glyph items are made when the scene is bound: readings that gain digits (the time, a distance
// passing 10 and 100 km, a price with an exponent) re-picture them and make none, while the areas show
// what the scene declares until drawn.
TEST_F(MeterTest, ReadingsGainingDigitsMakeNoGlyphItems) {
    EXPECT_EQ(shown(3), "0.00");
    EXPECT_EQ(shown(0), "00:00:00");
    auto items = [&] {
        std::vector<qsizetype> n;
        for (const auto& d : app().digit_control) n.push_back(item_of(d.area_digit)->findChildren<QQuickItem*>(Qt::FindDirectChildrenOnly).size());
        return n;
    };
    frames(1.0f / 60);  // the scene's own first glyphs are gone by now
    const auto made = items();
    struct Case {
        int area;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00:01"}, Case{3, "9.80"}, Case{3, "10.00"}, Case{3, "100.00"}, Case{3, "123456.78"},
                          Case{2, "99999999.99"}, Case{1, "-3.402823E+38"}, Case{1, "1"}, Case{0, "23:59:59"}}) {
        app().show_digit(c.text, c.area);
        std::string reads = c.text;
        std::replace_if(reads.begin(), reads.end(), [](char ch) { return ch == 'E' || ch == '+'; }, '?');  // no glyph
        EXPECT_EQ(shown(c.area), reads);
    }
    frames(1.0f / 60);
    EXPECT_EQ(items(), made);
}

// A drawing replaces glyphs it did not make: the scene's first ones, and survives an area emptied by
// someone else (whose glyphs are then freed, and must not come back).
TEST_F(MeterTest, DrawingReplacesGlyphsItDidNotMake) {
    ASSERT_EQ(shown(3), "0.00");  // as the scene declares it
    app().show_digit("7", 3);
    EXPECT_EQ(shown(3), "7");
    host().clear_contain(app().digit_control[3].area_digit);
    EXPECT_EQ(shown(3), "");
    app().show_digit("12", 3);
    EXPECT_EQ(shown(3), "12");
    frames(1.0f / 60);  // the cleared glyph is freed now
    app().show_digit("345", 3);
    app().show_digit("6", 3);
    frames(1.0f / 60);
    app().show_digit("7.89", 3);
    EXPECT_EQ(shown(3), "7.89");
    EXPECT_EQ(app().digit_control[3].area_digit.children().size(), 4u);
}

TEST_F(MeterTest, RunningTimeColourMarksTheState) {
    const Color changed = Color::from_bytes(app().digit_control[0].color_change);
    const Color white{1, 1, 1, 1};
    auto colours = [&] {
        std::vector<Color> out;
        for (const Element& g : app().digit_control[0].area_digit.children()) out.push_back(ImageElement(g).color());
        return out;
    };
    app().btn_play();
    frames(0.5f, 3);  // redrawn at the counted second: the template's own colour
    for (const Color& c : colours()) EXPECT_EQ(c, white);
    app().btn_play();  // paused: recoloured and not redrawn
    frames(0.5f, 6);
    ASSERT_FALSE(colours().empty());
    for (const Color& c : colours()) EXPECT_EQ(c, changed);
    app().btn_stop();
    for (const Color& c : colours()) EXPECT_EQ(c, white);
}

TEST_F(MeterTest, SettingsPriceIsStoredWhenItIsANumber) {
    app().btn_show_setting();
    EXPECT_TRUE(app().panel_setting.active());
    EXPECT_FALSE(app().panel_main.active());
    EXPECT_EQ(app().inp_setting_price_km.text(), "1");
    app().inp_setting_price_km.set_text("abc");
    app().on_done_update_price_km();
    EXPECT_EQ(shown(1), "1");  // refused: the price in force stays, and is what is shown
    EXPECT_FALSE(rt().prefs().has_key("price_per_km_val"));
    EXPECT_EQ(app().price_per_km, 1.0f);
    app().inp_setting_price_km.set_text("2.5");
    app().on_done_update_price_km();
    EXPECT_EQ(rt().prefs().get_float("price_per_km_val"), 2.5f);
    EXPECT_EQ(app().price_per_km, 2.5f);
    app().btn_closer_setting();
    EXPECT_TRUE(app().panel_main.active());
}

TEST_F(MeterTest, DecimalCommaCulture) {
    start([](Options& o) { o.locale = "vi_VN"; });
    set_price("12,5");
    EXPECT_EQ(rt().prefs().get_float("price_per_km_val"), 12.5f);
    EXPECT_EQ(shown(1), "12.5");
    app().btn_show_setting();
    EXPECT_EQ(app().inp_setting_price_km.text(), "12,5");
    app().btn_closer_setting();
    app().btn_play();
    app().show_digit_price_bill(2000);
    frames(0.5f, 17);
    EXPECT_EQ(shown(2), "25.00");
}

TEST_F(MeterTest, SetPricePerKmUpdatesFieldAndArea) {
    // The settings screen is made when first shown: made later, its field shows the price set before.
    app().set_price_per_km(7.25f);
    EXPECT_EQ(app().price_per_km, 7.25f);
    EXPECT_EQ(shown(1), "7.25");
    EXPECT_FALSE(app().panel_setting.made());
    app().panel_setting.make();
    EXPECT_FALSE(app().panel_setting.active());
    EXPECT_EQ(app().inp_setting_price_km.text(), "7.25");
    // Made, the field follows every price set.
    app().set_price_per_km(3.5f);
    EXPECT_EQ(app().inp_setting_price_km.text(), "3.5");
    EXPECT_EQ(shown(1), "3.5");
}

TEST_F(MeterTest, BackKeyClosesOnlyTheSettingsFirst) {
    app().btn_show_setting();
    host().act_Escape();
    EXPECT_FALSE(app().panel_setting.active());
    EXPECT_TRUE(app().panel_main.active());
    EXPECT_FALSE(host().panel_exit.active());
    host().act_Escape();
    EXPECT_TRUE(host().panel_exit.active());
    host().act_Escape();
    EXPECT_TRUE(rt().quit_requested());
}

TEST_F(MeterTest, ClearingTheHistory) {
    app().btn_play();
    app().btn_stop();
    EXPECT_EQ(rt().prefs().get_int("length_history", 0), 1);
    app().btn_del_log_Invoice();
    Button(host().panel_msg_btn.children().front()).click();  // the question's Delete
    EXPECT_FALSE(rt().prefs().has_key("length_history"));
    EXPECT_FALSE(rt().prefs().has_key("h_km_0"));
    EXPECT_EQ(host().msg_title.text(), "Clear invoice history");
    EXPECT_EQ(host().icon_msg_img.picture(), host().icon_msg_success);
}

TEST_F(MeterTest, DevelopmentModeReplaysTestPositions) {
    start([](Options& o) { o.develop = true; });
    EXPECT_FALSE(tracker().enabled);
    // n test pairs give n - 1 positions, read crosswise (lon from the latitude array).
    const auto& lat = app().p_lat_test;
    ASSERT_GE(lat.size(), 2u);
    ASSERT_EQ(app().list_distance_test.size(), lat.size() - 1);
    EXPECT_EQ(app().list_distance_test[0].lon, lat[0]);
    EXPECT_EQ(app().list_distance_test[0].lat, app().p_lot_test[0]);
    set_price("3");
    app().btn_play();
    bool start_known = false;
    for (const auto& d : app().list_distance_test)
        start_known |= d.lon == app().p_location_lon_start && d.lat == app().p_location_lat_start;
    EXPECT_TRUE(start_known);
    frames(0.5f, 6);  // two counted seconds: 0.4 km
    EXPECT_EQ(shown(3), "0.40");
    EXPECT_EQ(shown(1), "3");
}

// Quitting through the exit prompt during a trip keeps it: the next start shows it again, paused, with
// its time, distance, price and tiers, and stopping it then stores it once. Nothing is left behind
// once it is stored, after a new guest, or after a quit with no trip.
TEST_F(MeterTest, ATripLeftThroughTheExitPromptComesBackPausedAndIsStoredOnce) {
    ASSERT_TRUE(rt().prefs().set_float("km_item_price_0", 7));
    ASSERT_TRUE(rt().prefs().set_int("km_item_distance_0", 1));
    ASSERT_TRUE(rt().prefs().set_int("leng_km", 1));
    start();
    set_price("10");
    tracker().lonA = 106.7f;
    tracker().latA = 10.77f;
    app().btn_play();
    app().show_digit_price_bill(1500);  // the 1 km tier comes into force: 7
    frames(0.5f, 17);
    const std::string before[] = {shown(0), shown(1), shown(2), shown(3)};
    EXPECT_EQ(before[1], "7");
    EXPECT_EQ(before[2], "10.50");
    host().act_Escape();
    ASSERT_TRUE(host().panel_exit.active());
    host().act_Escape();
    ASSERT_TRUE(rt().quit_requested());

    start();
    EXPECT_EQ(app().status_play, 2);
    EXPECT_EQ(app().txt_btn_play.text(), "Keep Running");
    EXPECT_TRUE(app().btn_obj_stop.active());
    EXPECT_TRUE(app().btn_obj_play.active());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown(i), before[i]) << "area " << i;
    EXPECT_EQ(tracker().overallDistance, 1500.0f);  // legs still to come add to it
    // Paused: nothing counts until the driver resumes it.
    frames(0.5f, 20);
    EXPECT_EQ(shown(0), before[0]);
    app().btn_play();
    app().show_digit_price_bill(2500);
    EXPECT_EQ(app().price_per_km, 7.0f);  // the tier stays in force, and is not taken again
    frames(0.5f, 3);
    app().btn_stop();

    const Prefs& p = rt().prefs();
    EXPECT_EQ(p.get_int("length_history"), 1);
    EXPECT_EQ(p.get_float("h_km_0"), 2.5f);
    EXPECT_EQ(p.get_float("h_price_km_0"), 7.0f);
    EXPECT_EQ(p.get_float("h_bill_0"), 17.5f);
    EXPECT_EQ(p.get_float("h_time_0"), 6.0f);  // five counted seconds before the quit, one after
    EXPECT_EQ(p.get_float("h_lon_start_0"), 106.7f);
    EXPECT_FALSE(p.has_key("trip_state"));

    // A quit with the trip stopped, and one after another trip and a new guest: the next start is idle
    // and every trip is stored once.
    for (const int trips : {1, 2}) {
        SCOPED_TRACE(trips);
        if (trips == 2) {
            app().btn_play();
            frames(0.5f, 6);
            app().btn_stop();
            app().btn_new_guest();
        }
        start();
        EXPECT_EQ(app().status_play, 0);
        EXPECT_EQ(app().txt_btn_play.text(), "Begin");
        EXPECT_FALSE(app().btn_obj_stop.active());
        EXPECT_EQ(rt().prefs().get_int("length_history"), trips);
        for (const auto& [key, value] : rt().prefs().all()) EXPECT_NE(key.rfind("trip_", 0), 0u) << key;
    }
}
