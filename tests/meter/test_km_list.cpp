// The distance price tiers on the real scene: the lookup, the storage slots, the tier screen and its form.
#include <QQuickItem>
#include <cmath>

#include "meter/item_km.h"
#include "meter/km_list.h"
#include "platform/ui/element_qt.h"
#include "support/row_walk.h"
#include "support/scene_fixture.h"

namespace {
class TierTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    Km_list& tiers() { return *SceneObject::find("App")->get<Km_list>(); }
    Prefs& prefs() { return rt().prefs(); }
    // A new start on an empty store, for each case of a table.
    void fresh() {
        ASSERT_TRUE(prefs().delete_all());
        start();
    }

    // Through the screen, as a driver does it: the add row, the two fields, save.
    void add_tier(const std::string& km, const std::string& price) {
        tiers().btn_show_list_km();
        row(0)->click();
        tiers().inp_km_distance.set_text(km);
        tiers().inp_km_price.set_text(price);
        tiers().btn_add_km();
    }
    void set_default(const std::string& price) {
        tiers().show_panel_add_km_price_default();
        tiers().inp_km_price.set_text(price);
        tiers().btn_add_km();
    }
    std::vector<Item_km*> rows() {
        std::vector<Item_km*> out;
        for (const Element& i : tiers().area_km_body_list.children())
            if (Item_km* r = row_of<Item_km>(i)) out.push_back(r);
        // Then the tiers' rows in view, top to bottom.
        for (const auto& [i, position] : tiers().rows().rows())
            if (Item_km* r = row_of<Item_km>(i)) out.push_back(r);
        return out;
    }
    Item_km* row(size_t i) {
        auto r = rows();
        return i < r.size() ? r[i] : nullptr;
    }
    double scene_view_y() { return item_of(tiers().scroll_km)->property("contentY").toDouble(); }
    std::string tier_rows_tip_back() {
        const auto shown = tiers().rows().rows();
        const Item_km* r = shown.empty() ? nullptr : row_of<Item_km>(shown.back().first);
        return r ? r->txt_tip.text() : std::string();
    }
    // The tier rows' titles, in the order shown (after the add row and the default row).
    std::vector<std::string> tier_titles() {
        std::vector<std::string> out;
        for (Item_km* r : rows())
            if (r->type == 1) out.push_back(r->txt_title.text());
        return out;
    }
};
}  // namespace

TEST_F(TierTest, LookupPutsAtMostOneNewlyReachedTierInForcePerCall) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> tiers;  // km, price, in the order added
        std::vector<std::pair<float, float>> lookups;           // km, expected price
    };
    const Case cases[] = {
        // The 5 km tier is in force and marked by 12 km, so the first call there gives the 10 km tier.
        {"5 then 10", {{"5", "8"}, {"10", "6"}}, {{3, 10}, {5, 8}, {12, 6}, {12, 6}}},
        // List order, not distance order: at 12 km the 10 km tier comes first, then the 5 km one stays.
        {"10 then 5", {{"10", "6"}, {"5", "8"}}, {{12, 6}, {12, 8}, {12, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        set_default("10");
        for (const auto& [km, price] : c.tiers) add_tier(km, price);
        for (const auto& [km, price] : c.lookups) EXPECT_EQ(tiers().get_price_by_km(km), price) << km << " km";
    }
}

TEST_F(TierTest, TheMeterTakesItsPriceInForceFromTheTiersUntilANewGuest) {
    set_default("10");
    add_tier("2", "7");
    app().btn_play();
    app().show_digit_price_bill(1500);
    EXPECT_EQ(app().price_per_km, 10.0f);
    EXPECT_EQ(app().read_digit(1), "10");
    app().show_digit_price_bill(2500);
    EXPECT_EQ(app().price_per_km, 7.0f);
    EXPECT_EQ(app().read_digit(1), "7");  // the price shown is the price charged
    frames(0.5f, 17);
    EXPECT_EQ(app().read_digit(2), "17.50");  // 2.5 km at the tier's price
    app().btn_stop();
    EXPECT_EQ(prefs().get_float("h_price_km_0"), 7.0f);
    app().btn_new_guest();
    EXPECT_EQ(tiers().index_point_check, -1);
    // The next guest's trip gets the tier from its threshold on too, without the screen being opened.
    EXPECT_EQ(tiers().get_price_by_km(1), 10.0f);
    EXPECT_EQ(tiers().get_price_by_km(3), 7.0f);
}

TEST_F(TierTest, SlotsAreNeverRenumberedAndADeletedSlotIsNeitherListedNorUsed) {
    add_tier("1", "9");
    add_tier("3", "7");
    add_tier("5", "4");
    ASSERT_EQ(tier_titles().size(), 3u);
    Item_km* second = row(3);  // add row, default row, then the tiers in slot order
    ASSERT_TRUE(second);
    EXPECT_EQ(second->index, 1);
    second->btn_delete.click();
    Button(host().panel_msg_btn.children().front()).click();  // the question's Delete
    EXPECT_FALSE(prefs().has_key("km_item_price_1"));
    EXPECT_FALSE(prefs().has_key("km_item_distance_1"));
    EXPECT_EQ(prefs().get_int("leng_km"), 3);
    EXPECT_EQ(tier_titles(), (std::vector<std::string>{"Distance >= 1 kilometro", "Distance >= 5 kilometro"}));
    EXPECT_EQ(tiers().get_price_by_km(4), 9.0f);
    EXPECT_EQ(tiers().get_price_by_km(4), 9.0f);  // the 3 km tier is gone, nothing else was reached

    add_tier("8", "2");
    EXPECT_EQ(prefs().get_int("leng_km"), 4);
    EXPECT_EQ(prefs().get_int("km_item_distance_3"), 8);
    EXPECT_EQ(prefs().get_float("km_item_price_3"), 2.0f);
    EXPECT_FALSE(prefs().has_key("km_item_price_1"));
    ASSERT_EQ(rows().size(), 5u);
    EXPECT_EQ(row(3)->index, 2);
    EXPECT_EQ(row(4)->index, 3);

    // A price stored as 0 marks an empty slot too.
    ASSERT_TRUE(prefs().set_float("km_item_price_0", 0));
    tiers().btn_show_list_km();
    EXPECT_EQ(tier_titles().size(), 2u);
}

TEST_F(TierTest, DeletingTheTierInForceDuringATripLeavesTheDefaultInForce) {
    set_default("10");
    add_tier("1", "9");
    add_tier("2", "8");
    EXPECT_EQ(tiers().get_price_by_km(2.5f), 9.0f);
    EXPECT_EQ(tiers().get_price_by_km(2.5f), 8.0f);  // position 1 in force
    row(2)->btn_delete.click();                      // slot 0 goes: the 2 km tier is now at position 0
    Button(host().panel_msg_btn.children().front()).click();  // the question's Delete
    EXPECT_EQ(tiers().index_point_check, 0);
    EXPECT_EQ(tiers().get_price_by_km(2.5f), 8.0f);
    row(2)->btn_delete.click();  // and now the tier in force itself
    Button(host().panel_msg_btn.children().front()).click();  // the question's Delete
    EXPECT_EQ(tiers().index_point_check, -1);
    EXPECT_EQ(tiers().get_price_by_km(2.5f), 10.0f);
}

TEST_F(TierTest, FormValidationMessagesAndInputThatStoresNothing) {
    struct Case {
        const char* km;
        const char* price;
        const char* message;  // null: no message at all
        bool stored;
    };
    const char* empty = "Input distance and price must be greater than 0";
    const char* not_positive = "Value input error , Distance and price must be greater than 0 !";
    // A tier's price follows the rule of every price per kilometre, and says so with its message.
    const char* price_rule = "The price per kilometre must be a number from 0.01 to 9999999.";
    const Case cases[] = {
        {"", "5", empty, false},         {"5", "  ", empty, false},         {" ", "", empty, false},
        {"0", "5", not_positive, false}, {"-2", "5", not_positive, false},  {"2.5", "5", not_positive, false},
        {"0", "0", not_positive, false},  // the distance is looked at first
        {"5", "0", price_rule, false},   {"5", "-1.5", price_rule, false},  {"5", "abc", price_rule, false},
        {"5", "NaN", price_rule, false}, {"5", "Infinity", price_rule, false}, {"5", "1e20", price_rule, false},
        {"5", "0.001", price_rule, false},
        {"5", "8.5", "Successfully added the corresponding promotional price!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.km) + " / " + c.price);
        fresh();
        tiers().btn_show_list_km();
        tiers().show_panel_add_km();
        EXPECT_EQ(tiers().inp_km_distance.text(), "0");
        EXPECT_EQ(tiers().inp_km_price.text(), "0");
        tiers().inp_km_distance.set_text(c.km);
        tiers().inp_km_price.set_text(c.price);
        tiers().btn_add_km();
        EXPECT_EQ(host().panel_msg.active(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(host().msg_txt.text(), c.message);
            EXPECT_EQ(host().msg_title.text(), "Price per kilometer");
            EXPECT_EQ(host().icon_msg_img.picture(), c.stored ? host().icon_msg_success : host().icon_msg_error);
        }
        EXPECT_EQ(prefs().has_key("km_item_price_0"), c.stored);
        EXPECT_EQ(prefs().has_key("leng_km"), c.stored);
        // A refused form stays open; a saved tier goes back to the list.
        EXPECT_EQ(tiers().panel_km_body_add.active(), !c.stored);
    }
    EXPECT_EQ(prefs().get_float("km_item_price_0"), 8.5f);
    EXPECT_EQ(prefs().get_int("km_item_distance_0"), 5);
}

TEST_F(TierTest, DefaultPriceRowAndForm) {
    app().panel_setting.make();  // the settings screen, made when first shown, is made: it follows
    tiers().btn_show_list_km();
    Item_km* def = row(1);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->type, 2);
    EXPECT_EQ(def->txt_tip.text(), "1 $");  // nothing stored: 1
    EXPECT_FALSE(def->btn_delete.active());
    EXPECT_EQ(def->icon.picture(), tiers().sp_icon_km_default);
    EXPECT_TRUE(tiers().sp_icon_km_default);
    def->click();
    EXPECT_EQ(tiers().index_edit_km, -2);
    EXPECT_EQ(tiers().inp_km_price.text(), "1");
    EXPECT_FALSE(tiers().panel_km_add_distance.active());

    // The default price follows the price rule: what it refuses stores nothing and says why.
    for (const char* bad : {"NaN", "abc", "", "0", "-3", "1e30"}) {
        tiers().inp_km_price.set_text(bad);
        tiers().btn_add_km();
        EXPECT_FALSE(prefs().has_key("price_per_km_val")) << bad;
        EXPECT_TRUE(host().panel_msg.active()) << bad;
        EXPECT_EQ(host().msg_txt.text(), "The price per kilometre must be a number from 0.01 to 9999999.") << bad;
        host().hide_msg();
        EXPECT_EQ(app().price_per_km, 1.0f) << bad;
    }
    tiers().inp_km_price.set_text("12.5");
    tiers().btn_add_km();
    EXPECT_EQ(prefs().get_float("price_per_km_val"), 12.5f);
    EXPECT_EQ(app().price_per_km, 12.5f);
    EXPECT_EQ(app().read_digit(1), "12.5");
    EXPECT_EQ(app().inp_setting_price_km.text(), "12.5");
    EXPECT_EQ(host().msg_txt.text(), "Promotional price has been successfully updated!");
    EXPECT_TRUE(tiers().panel_km_body_add.active());  // the form stays open
}

TEST_F(TierTest, EditingATierKeepsItsSlot) {
    add_tier("4", "6");
    add_tier("9", "3");
    Item_km* r = row(3);
    r->edit();
    EXPECT_EQ(tiers().index_edit_km, 1);
    EXPECT_EQ(tiers().inp_km_distance.text(), "9");
    EXPECT_EQ(tiers().inp_km_price.text(), "3");
    EXPECT_TRUE(tiers().panel_km_body_list.active());  // the form opens over the list
    EXPECT_TRUE(tiers().panel_km_add_distance.active());
    tiers().inp_km_distance.set_text("12");
    tiers().inp_km_price.set_text("2.5");
    tiers().btn_add_km();
    EXPECT_EQ(host().msg_txt.text(), "Promotional price has been successfully updated!");
    EXPECT_EQ(prefs().get_int("leng_km"), 2);
    EXPECT_EQ(prefs().get_int("km_item_distance_1"), 12);
    EXPECT_EQ(prefs().get_float("km_item_price_1"), 2.5f);
    EXPECT_EQ(tier_titles()[1], "Distance >= 12 kilometro");
    EXPECT_EQ(row(3)->txt_tip.text(), "2.5 $");
}

TEST_F(TierTest, ReachedTiersCarryTheMarkerAndTheRowAnimation) {
    add_tier("2", "6");
    add_tier("5", "5");
    add_tier("9", "4");
    app().btn_play();
    app().show_digit_price_bill(5000);  // 5 km: the 2 and 5 km tiers are reached
    tiers().btn_show_list_km();
    const auto r = rows();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FALSE(r[1]->obj_check_point.active());
    for (size_t i = 2; i < 5; ++i) {
        const bool reached = i < 4;
        EXPECT_EQ(r[i]->obj_check_point.active(), reached) << i;
        ASSERT_TRUE(r[i]->anim_row.valid());
        EXPECT_EQ(r[i]->anim_row.running(), reached) << i;
    }
}

TEST_F(TierTest, ScreenOpensOverTheMeterAndClosesBackToIt) {
    Button(element_of(rt().view().rootObject()).find("btn_show_list_km")).click();
    EXPECT_TRUE(tiers().panel_km.active());
    EXPECT_TRUE(tiers().panel_km_body_list.active());
    EXPECT_FALSE(tiers().panel_km_body_add.active());
    EXPECT_FALSE(app().panel_main.active());
    const Item_km* add = row(0);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->type, 0);
    EXPECT_EQ(add->txt_title.text(), "Add promotional price corresponding to the distance");
    EXPECT_EQ(add->txt_tip.text(), "Click here to add promotional prices by route");
    rt().sounds_played().clear();
    tiers().btn_close_list_km();
    EXPECT_FALSE(tiers().panel_km.active());
    EXPECT_TRUE(app().panel_main.active());
    EXPECT_EQ(rt().sounds_played().size(), 1u);

    // The back key closes the tier screen when nothing above it is open.
    tiers().btn_show_list_km();
    host().act_Escape();
    EXPECT_FALSE(tiers().panel_km.active());
    EXPECT_FALSE(host().panel_exit.active());
}

TEST_F(TierTest, RowsCarryTheCurrencySymbolAndTheLanguagePack) {
    ASSERT_TRUE(prefs().set_string("symbol_currency", "\xE2\x82\xAB"));  // the dong sign
    ASSERT_TRUE(prefs().set_string("distance", "Qu\xC3\xA3ng \xC4\x91\xC6\xB0\xE1\xBB\x9Dng"));
    ASSERT_TRUE(prefs().set_string("kilometro", "km"));
    start([](Options& o) { o.locale = "vi_VN"; });
    add_tier("3", "2,5");
    EXPECT_EQ(prefs().get_float("km_item_price_0"), 2.5f);
    EXPECT_EQ(tier_titles(), (std::vector<std::string>{"Qu\xC3\xA3ng \xC4\x91\xC6\xB0\xE1\xBB\x9Dng >= 3 km"}));
    EXPECT_EQ(row(2)->txt_tip.text(), "2,5 \xE2\x82\xAB");
    EXPECT_EQ(row(1)->txt_tip.text(), "1 \xE2\x82\xAB");
}

TEST_F(TierTest, ATamperedSlotCountNeitherStallsNorHidesNorOverwritesTiers) {
    add_tier("3", "7");
    add_tier("6", "5");
    // Far past the stored slots: start-up and the screen read only the slots that exist.
    ASSERT_TRUE(prefs().set_int("leng_km", 2000000000));
    start();
    tiers().btn_show_list_km();
    EXPECT_EQ(tier_titles(), (std::vector<std::string>{"Distance >= 3 kilometro", "Distance >= 6 kilometro"}));

    // Below them (or negative): both tiers still listed, and a new one takes a fresh slot.
    for (const int count : {0, -5}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(prefs().set_int("leng_km", count));
        start();
        tiers().btn_show_list_km();
        EXPECT_EQ(tier_titles().size(), 2u);
        EXPECT_EQ(tiers().leng_km, 2);
    }
    add_tier("9", "4");
    EXPECT_EQ(prefs().get_int("km_item_distance_0"), 3);
    EXPECT_EQ(prefs().get_float("km_item_price_0"), 7.0f);
    EXPECT_EQ(prefs().get_int("km_item_distance_2"), 9);
    EXPECT_EQ(tier_titles().size(), 3u);
}

TEST_F(TierTest, AFarSlotAndAHugeCountCostNoMoreReadsThanTheSlotsThatExist) {
    add_tier("3", "7");
    start();
    const std::uint64_t plain = prefs().file_reads();
    // One slot stored far out, and a count near the top: start-up reads only the slots there are.
    ASSERT_TRUE(prefs().set_float("km_item_price_10000000", 5));
    ASSERT_TRUE(prefs().set_int("km_item_distance_10000000", 8));
    for (const int count : {10000001, 2147483647}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(prefs().set_int("leng_km", count));
        start();
        EXPECT_LE(prefs().file_reads(), plain + 4) << "start-up walked slots that do not exist";
        // The screen made first (its texts are read then): what is counted is the list's opening.
        tiers().panel_km.make();
        const std::uint64_t before_open = prefs().file_reads();
        tiers().btn_show_list_km();
        EXPECT_LE(prefs().file_reads() - before_open, 10u);
        EXPECT_EQ(tier_titles(), (std::vector<std::string>{"Distance >= 3 kilometro", "Distance >= 8 kilometro"}));
        EXPECT_EQ(tiers().get_price_by_km(9), 7.0f);  // both tiers take part in the lookup
        EXPECT_EQ(tiers().get_price_by_km(9), 5.0f);
    }
}

TEST_F(TierTest, ALongListMakesRowsOnlyForWhatIsInViewAndAnEditKeepsThePlace) {
    constexpr int kTiers = 2000;
    {
        Prefs::Transaction tx(prefs());
        for (int i = 0; i < kTiers; ++i) {
            ASSERT_TRUE(prefs().set_int("km_item_distance_" + std::to_string(i), i + 1));
            ASSERT_TRUE(prefs().set_float("km_item_price_" + std::to_string(i), 2.5f));
        }
        ASSERT_TRUE(prefs().set_int("leng_km", kTiers));
        ASSERT_TRUE(tx.commit());
    }
    start();
    tiers().btn_show_list_km();
    RowWindow& w = tiers().rows();
    ASSERT_EQ(w.count(), kTiers);
    ASSERT_GT(w.row_height(), 0);
    // A screenful of tier rows under the add row and the default row, the first tier first.
    const auto titles = tier_titles();
    ASSERT_GE(titles.size(), 2u);
    EXPECT_LE(titles.size(), 12u);
    EXPECT_EQ(titles[0], "Distance >= 1 kilometro");
    EXPECT_EQ(titles[1], "Distance >= 2 kilometro");
    // Whatever is scrolled to, no more rows than fit the view (one more for a row cut at each edge).
    const int screenful = static_cast<int>(std::ceil(item_of(tiers().scroll_km)->height() / w.pitch())) + 1;
    EXPECT_LE(w.made(), screenful);

    // Read down the whole list as it scrolls: each position shows its own tier, in order.
    const auto all = walk_rows(w, [](const Element& e) {
        const Item_km* r = row_of<Item_km>(e);
        return r ? r->txt_title.text() : std::string("(no row object)");
    });
    ASSERT_EQ(all.size(), static_cast<size_t>(kTiers));
    for (int i = 0; i < kTiers; i += 397) EXPECT_EQ(all[static_cast<size_t>(i)], "Distance >= " + std::to_string(i + 1) + " kilometro");
    EXPECT_EQ(all.back(), "Distance >= 2000 kilometro");
    EXPECT_LE(w.made(), screenful);
    const int made = w.made();

    // At the bottom: the last tier's row is a real one, and editing it through its row and the form
    // leaves the screen where it was, with no new rows made.
    w.scroll_to(w.max_scroll());
    const double bottom = w.max_scroll();
    const auto shown = w.rows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().second, kTiers - 1);
    Item_km* last = row_of<Item_km>(shown.back().first);
    ASSERT_TRUE(last);
    last->btn_edit.click();
    EXPECT_EQ(tiers().inp_km_distance.text(), "2000");
    tiers().inp_km_distance.set_text("2500");
    tiers().inp_km_price.set_text("4");
    tiers().btn_add_km();
    EXPECT_EQ(host().msg_txt.text(), "Promotional price has been successfully updated!");
    EXPECT_EQ(prefs().get_int("km_item_distance_1999"), 2500);
    EXPECT_DOUBLE_EQ(scene_view_y(), bottom);
    EXPECT_EQ(tier_titles().back(), "Distance >= 2500 kilometro");
    EXPECT_EQ(tier_rows_tip_back(), "4 $");
    EXPECT_EQ(w.made(), made);

    // Deleting it: one row fewer, still at the (new) bottom.
    Item_km* again = row_of<Item_km>(w.rows().back().first);
    ASSERT_TRUE(again);
    again->btn_delete.click();
    Button(host().panel_msg_btn.children().front()).click();  // the question's Delete
    EXPECT_EQ(w.count(), kTiers - 1);
    EXPECT_EQ(tier_titles().back(), "Distance >= 1999 kilometro");
    EXPECT_DOUBLE_EQ(scene_view_y(), w.max_scroll());
    EXPECT_EQ(w.made(), made);
}
