// Every place that takes a price per kilometre takes it by one rule, and a typed price is taken the way
// a finger leaves it: driven as a person does, through the headless driver's taps, keys and focus.
#include <cmath>
#include <limits>
#include <sstream>

#include "app/driver.h"
#include "meter/fare.h"
#include "meter/km_list.h"
#include "support/scene_fixture.h"

namespace {
class PriceInputTest : public SceneTest {
protected:
    void run(const std::string& script) { drive(script); }
    void fresh_start(const char* locale, std::optional<float> stored = std::nullopt) {
        rt_.reset();
        std::filesystem::remove(std::filesystem::path(data_dir()) / "prefs.sqlite");
        if (stored) {
            Prefs p(std::filesystem::path(data_dir()) / "prefs.sqlite");
            ASSERT_TRUE(p.set_float("price_per_km_val", *stored));
        }
        start([locale](Options& o) { o.locale = locale; });
    }
    bool message_shown() { return host().panel_msg.active(); }
    std::string message() { return host().msg_txt.text(); }
    // A 2 km trip at the price in force: the fare stored is the fare of the price shown.
    void charged_as_shown() {
        const std::string shown = app().read_digit(1);
        app().btn_play();
        app().show_digit_price_bill(2000);
        app().btn_stop();
        EXPECT_EQ(shown, app().read_digit(1));
        EXPECT_EQ(rt().prefs().get_float("h_bill_0", -1), meter_fare(2.0f, app().price_per_km));
        EXPECT_EQ(Culture("en_US").general(app().price_per_km), shown);  // the display draws "." for ","
    }
};
}  // namespace

TEST_F(PriceInputTest, TheSettingsTheTierFormsAndStartUpTakeAndRefuseTheSamePrices) {
    struct Case {
        const char* typed;
        float stored;                  // what start-up finds when this is in the store
        std::optional<float> taken;    // nothing: refused everywhere, with the rule's message
    };
    const Case cases[] = {
        {"1e20", 1e20f, std::nullopt}, {"1e30", 1e30f, std::nullopt},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), std::nullopt},
        {"-3", -3.0f, std::nullopt},   {"0", 0.0f, std::nullopt},     {"12,5", 12.5f, 12.5f},
    };
    const std::string rule = "The price per kilometre must be a number from 0,01 to 9999999.";
    for (const Case& c : cases) {
        const float in_force = c.taken.value_or(1.0f);
        // What the place said (`success` where it has a message for a price taken, else none), the price
        // in force, and a trip charged at the price shown.
        auto check = [&](const char* place, const char* success, bool tier = false) {
            SCOPED_TRACE(std::string(place) + " \"" + c.typed + "\"");
            if (!c.taken) {
                ASSERT_TRUE(message_shown());
                EXPECT_EQ(message().substr(0, rule.size()), rule);
                EXPECT_EQ(host().msg_title.text(), "Price per kilometer");
                run("tap hide_msg\n");
            } else if (success) {
                ASSERT_TRUE(message_shown());
                EXPECT_EQ(message(), success);
                run("tap hide_msg\n");
            } else {
                EXPECT_FALSE(message_shown());
            }
            if (!tier) {
                EXPECT_EQ(app().price_per_km, in_force);
                return charged_as_shown();
            }
            // From the tier's kilometre on, its price is in force, shown and charged.
            run("tap btn_close_list_km\n");
            app().btn_play();
            app().show_digit_price_bill(2000);
            app().btn_stop();
            EXPECT_EQ(app().price_per_km, in_force);
            EXPECT_EQ(app().read_digit(1), Culture("en_US").general(in_force));
            EXPECT_EQ(rt().prefs().get_float("h_bill_0", -1), meter_fare(2.0f, in_force));
        };
        const std::string typed = c.typed;
        // The settings field: tapped, typed, Return.
        fresh_start("vi_VN");
        run("tap btn_show_setting\ntype inp_setting_price_km " + typed + "\n");
        EXPECT_EQ(rt().prefs().has_key("price_per_km_val"), c.taken.has_value()) << typed;
        check("settings", nullptr);
        // The tier screen's default-price form.
        fresh_start("vi_VN");
        run("tap btn_show_list_km\ntap click 1\nenter inp_km_price " + typed + "\ntap btn_add_km\n");
        EXPECT_EQ(rt().prefs().has_key("price_per_km_val"), c.taken.has_value()) << typed;
        check("default-price form", "Promotional price has been successfully updated!");
        // Start-up, with the price in the store.
        fresh_start("vi_VN", c.stored);
        check("start-up", nullptr);
        // A tier's price follows the same rule: taken, it is charged from its kilometre on.
        fresh_start("vi_VN");
        run("tap btn_show_list_km\ntap click 0\nenter inp_km_distance 1\nenter inp_km_price " + typed +
            "\ntap btn_add_km\n");
        EXPECT_EQ(rt().prefs().has_key("km_item_price_0"), c.taken.has_value()) << typed;
        check("tier", "Successfully added the corresponding promotional price!", true);
    }
}

TEST_F(PriceInputTest, APriceTypedAndLeftIsTakenAsReturnTakesItOrVisiblyRefused) {
    // Each way a finger leaves the field: onto the screen beside it, the close button, the back key.
    const std::pair<const char*, const char*> leaving[] = {
        {"3", "focus\n"}, {"4", "tap btn_closer_setting\n"}, {"5", "key Escape\nframe 0.016\n"}};
    for (const auto& [price, leave] : leaving) {
        SCOPED_TRACE(leave);
        fresh_start("en_US");
        run(std::string("tap btn_show_setting\nenter inp_setting_price_km ") + price + "\n");
        EXPECT_FALSE(rt().prefs().has_key("price_per_km_val"));  // typed, no Return yet
        run(leave);
        EXPECT_EQ(rt().prefs().get_float("price_per_km_val"), std::stof(price));
        EXPECT_EQ(app().read_digit(1), price);
        EXPECT_FALSE(message_shown());
        if (app().panel_setting.active()) run("tap btn_closer_setting\n");
        EXPECT_EQ(app().read_digit(1), price);
        EXPECT_FALSE(message_shown());
        // The field holds the price when the screen opens again; what is typed replaces it.
        run("tap btn_show_setting\nenter inp_setting_price_km 6\ntap btn_closer_setting\n");
        EXPECT_EQ(rt().prefs().get_float("price_per_km_val"), 6.0f);
    }
    // A price the rule refuses, typed and left, is refused where the driver sees it.
    run("tap btn_show_setting\nenter inp_setting_price_km 0\ntap btn_closer_setting\n");
    ASSERT_TRUE(message_shown());
    EXPECT_EQ(message(), "The price per kilometre must be a number from 0.01 to 9999999.");
    EXPECT_EQ(rt().prefs().get_float("price_per_km_val"), 6.0f);
    EXPECT_EQ(app().read_digit(1), "6");
}

TEST_F(PriceInputTest, WhatIsTypedIntoATierFormReplacesTheTextItShows) {
    start();
    // A new tier's fields show "0"; typing "2" is 2, not 20 or 02.
    run("tap btn_show_list_km\ntap click 0\nenter inp_km_distance 2\nenter inp_km_price 2\ntap btn_add_km\ntap hide_msg\n");
    EXPECT_EQ(rt().prefs().get_int("km_item_distance_0"), 2);
    EXPECT_EQ(rt().prefs().get_float("km_item_price_0"), 2.0f);
    // Editing it: the fields show 2 and 2; what is typed replaces them, also in the field focused last.
    run("tap click 2\nenter inp_km_price 7\nenter inp_km_distance 3\ntap btn_add_km\ntap hide_msg\n");
    EXPECT_EQ(rt().prefs().get_float("km_item_price_0"), 7.0f);
    EXPECT_EQ(rt().prefs().get_int("km_item_distance_0"), 3);
    run("tap click 2\nenter inp_km_distance 4\ntap btn_add_km\ntap hide_msg\n");
    EXPECT_EQ(rt().prefs().get_int("km_item_distance_0"), 4);
    EXPECT_EQ(rt().prefs().get_float("km_item_price_0"), 7.0f);
    // The driver's keys go only to a field a person could reach.
    std::ostringstream out;
    Driver d(rt(), out);
    std::istringstream in("tap btn_close_list_km\nenter inp_km_price 9\nfocus inp_km_price\n");
    d.run(in);
    EXPECT_EQ(out.str(), "error: enter: text field inp_km_price is hidden\nerror: focus: field or button inp_km_price is hidden\n");
}
