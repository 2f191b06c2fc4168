// The trip history on the real scene: the list newest first, its rows made as they scroll into view,
// the invoices, the messaging and route links, and clearing.
#include <QByteArray>

#include "framework/services/bramik_lang.h"
#include "meter/history.h"
#include "meter/item_history.h"
#include "meter/km_list.h"
#include "meter/manager_location.h"
#include "support/scene_fixture.h"

namespace {
// Stores trips through History, opens the list and checks its rows, links and messages against
// what was stored. Trip holds a full set of default values, so a test sets just the fields it is
// about, and HistoryTest gives short ways to the running app, its preferences and the links handed
// to the scripted device. Entries are numbered from 0 in the order stored while the list runs the
// other way, so with three trips the first row is entry 2. The tests store their trips first, then
// open the list, then collect its rows. Stored values sit in preferences under names such as
// h_km_0, which some tests read or change directly.
struct Trip {
    // The default bill agrees with distance times price, 2.5 * 4 = 10, so a test that needs the
    // two to differ has to change one of them.
    float time = 65, km = 2.5f, price = 4, promo = 4, bill = 10;
    std::string date = "12/23/2026 8:15 AM";
    // The end longitude is positive, so a default trip gets a route button.
    float lon0 = 106.7f, lat0 = 10.77f, lon1 = 106.65f, lat1 = 10.8f;
    std::string currency = "$";
};

// Undoes the percent escapes on the UTF-8 bytes, so a link body can be compared with the plain
// invoice text.
std::string decode(const std::string& s) {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(s)).toStdString();
}

class HistoryTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    History& history() { return *app().history; }
    Prefs& prefs() { return rt().prefs(); }
    // An ASSERT leaves only the function it stands in, so after a failed add the test itself goes
    // on, already marked as failed.
    void store(const Trip& t) {
        ASSERT_TRUE(history().add(t.time, t.km, t.price, t.promo, t.bill, t.date, t.lon0, t.lat0, t.lon1, t.lat1,
                                  t.currency));
    }
    // Holds only the rows made for the part in view, top to bottom, not one for each stored trip.
    // Rows are reused on scrolling, so collect them again after each scroll.
    std::vector<Item_history*> shown_rows() {
        std::vector<Item_history*> out;
        for (const auto& [item, pos] : history().rows().rows()) out.push_back(row_of<Item_history>(item));
        return out;
    }
    // Links are appended in the order they are opened. This is a reference to the device's own
    // list, so a later call sees the new ones at the back.
    std::vector<std::string>& links() { return rt().scripted_device()->links; }
};
}  // namespace

TEST_F(HistoryTest, ThreeTripsAreListedNewestFirstInAlternatingColours) {
    // 90061 s is 25 h 1 min 1 s and is expected as 01:01:01, so the hours start again after 24.
    // 3725 s is 1 h 2 min 5 s.
    for (float t : {61.0f, 3725.0f, 90061.0f}) {
        Trip trip;
        trip.time = t;
        trip.date = "day " + std::to_string(static_cast<int>(t));
        store(trip);
    }
    app().btn_show_history();
    EXPECT_TRUE(history().panel_history.active());
    EXPECT_FALSE(app().panel_main.active());
    const auto rows = shown_rows();
    // Stops here on a wrong count, since the loop below indexes three rows.
    ASSERT_EQ(rows.size(), 3u);
    const Color normal = Color::from_bytes(history().color_nomal), odd = Color::from_bytes(history().color_hightlight);
    // With equal colours the checks for alternation below would pass without showing anything.
    ASSERT_FALSE(normal == odd);
    struct Want {
        int index;
        const char* title;
        const char* tip;
        Color colour;
    };
    const Want want[] = {{2, "01:01:01", "day 90061", normal}, {1, "01:02:05", "day 3725", odd}, {0, "00:01:01", "day 61", normal}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->index, want[i].index);
        EXPECT_EQ(rows[i]->txt_title.text(), want[i].title);
        EXPECT_EQ(rows[i]->txt_tip.text(), want[i].tip);
        EXPECT_TRUE(rows[i]->background.color() == want[i].colour);
        EXPECT_EQ(rows[i]->txt_text_btn_print.text(), "Invoice printing");
        EXPECT_EQ(rows[i]->txt_text_btn_view.text(), "Quick view");
    }
    // The rows sit under the area in the order shown, so the first row a driver taps is the newest.
    std::vector<Element> visible;
    // The area may also hold inactive children, so only the active ones count as rows on screen.
    for (const Element& c : history().area_body.children())
        if (c.active()) visible.push_back(c);
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(row_of<Item_history>(visible[0])->index, 2);
    EXPECT_EQ(row_of<Item_history>(visible[2])->index, 0);

    app().btn_close_history();
    EXPECT_FALSE(history().panel_history.active());
    EXPECT_TRUE(app().panel_main.active());
}

TEST_F(HistoryTest, ARowShowsTheFareAndTheDistanceBesideTheDateAndTime) {
    // The fare is the invoice's total, recomputed by the fare rule, in the trip's own currency.
    Trip shortTrip;
    // Below one kilometre the fare is not distance times price: 0.8 km at 4 gives 0.20, not 3.20.
    shortTrip.km = 0.8f;
    shortTrip.currency = "\xE2\x82\xAC";
    store(shortTrip);
    Trip longTrip;
    longTrip.km = 3;
    longTrip.bill = 99;  // what the meter showed at stop is not what the row totals
    store(longTrip);
    // Set before the list is opened, so that the unit is there when the rows are filled.
    ASSERT_TRUE(prefs().set_string("km_short", "KM"));  // the unit from the language pack
    app().btn_show_history();
    const auto rows = shown_rows();
    ASSERT_EQ(rows.size(), 2u);
    // 3 km * 4 = 12.00, although 99 was stored as the bill.
    EXPECT_EQ(rows[0]->txt_fare.text(), "12.00 $");
    EXPECT_EQ(rows[0]->txt_km.text(), "3.00 KM");
    EXPECT_EQ(rows[1]->txt_fare.text(), "0.20 \xE2\x82\xAC");
    EXPECT_EQ(rows[1]->txt_km.text(), "0.80 KM");
    EXPECT_EQ(rows[1]->txt_tip.text(), "12/23/2026 8:15 AM");
    EXPECT_EQ(rows[1]->txt_title.text(), "00:01:05");
}

TEST_F(HistoryTest, OnlyATripEndingAtAPositiveLongitudeGetsARouteButton) {
    Trip west;
    // Stored first, so this trip ends up in the last row, rows[2]. Zero is tested as well because
    // the limit itself gets no button.
    west.lon1 = -0.12f;
    store(west);
    Trip zero;
    zero.lon1 = 0;
    store(zero);
    Trip east;
    // These four numbers are exact in binary floating point, so the link can be compared as text
    // with no rounding digits.
    east.lat0 = 10.5f;
    east.lon0 = 106.25f;
    east.lat1 = 10.75f;
    east.lon1 = 106.5f;
    store(east);
    app().btn_show_history();
    const auto rows = shown_rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]->btn_distance.active());
    EXPECT_EQ(rows[0]->txt_text_btn_distance.text(), "Distance");
    EXPECT_FALSE(rows[1]->btn_distance.active());
    EXPECT_FALSE(rows[2]->btn_distance.active());
    rows[0]->btn_distance.click();
    ASSERT_EQ(links().size(), 1u);
    // Start before end, and latitude before longitude within each point.
    EXPECT_EQ(links()[0], "https://www.google.com/maps/dir/10.5,106.25/10.75,106.5/");
}

TEST_F(HistoryTest, InvoiceTextOfAStoredTripLineByLine) {
    struct Case {
        float km, price;
        const char* total;
    };
    // The stored trip's total follows the meter's fare rule from its distance and price.
    const Case cases[] = {{0.8f, 4, "0.20"}, {3, 4, "12.00"}};
    for (const auto& c : cases) {
        Trip t;
        t.km = c.km;
        t.price = c.price;
        // Differs from the price of 4, which shows that the promotional line prints this value and
        // that it takes no part in the total.
        t.promo = 3.5f;
        t.time = 3725;
        t.currency = "\xE2\x82\xAC";
        store(t);
        // A new trip takes the next number, so the one just stored is the count less one: 0 in the
        // first case, 1 in the second.
        const int n = history().length_history - 1;
        const std::string euro = " \xE2\x82\xAC\n";
        const std::string km = c.km < 1 ? "0.80" : "3.00";
        EXPECT_EQ(history().invoice_text(n), "Invoice Summary\n-------------------\n"
                                             "Invoice Date:12/23/2026 8:15 AM\n"
                                             "Kilometro:" + km + "\n"
                                             "Running time:01:02:05\n"
                                             "Promotional price of the road:3.5" + euro +
                                                 "-------------------\n"
                                                 "Total amount:" + c.total + euro);
    }
    // An entry stored without a currency reads "$".
    ASSERT_TRUE(prefs().delete_key("h_currency_0"));
    EXPECT_NE(history().invoice_text(0).find("Total amount:0.20 $\n"), std::string::npos);
}

TEST_F(HistoryTest, InvoiceInADecimalCommaCulture) {
    // Starts again under the new locale before anything is stored or formatted.
    start([](Options& o) { o.locale = "vi_VN"; });
    Trip t;
    t.km = 2.5f;
    t.price = 4;
    t.promo = 1.5f;
    store(t);
    const std::string text = history().invoice_text(0);
    // The distance and the total keep two decimals, while the promotional price is written as
    // short as it goes: 1,5 and not 1,50.
    EXPECT_NE(text.find("Kilometro:2,50\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Promotional price of the road:1,5 $\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Total amount:10,00 $\n"), std::string::npos) << text;
}

TEST_F(HistoryTest, PrintHandsTheEncodedInvoiceToTheMessagingApp) {
    // A language whose texts hold every character that would cut or change an unescaped link.
    ASSERT_TRUE(prefs().set_string("invoice_summary", "Ho\xC3\xA1 \xC4\x91\xC6\xA1n & t\xC3\xB3m t\xE1\xBA\xAFt #1"));
    ASSERT_TRUE(prefs().set_string("invoice_date", "Ng\xC3\xA0y?"));
    ASSERT_TRUE(prefs().set_string("total_amount", "T\xE1\xBB\x95ng 100%\r\nc\xE1\xBB\x99ng"));
    ASSERT_TRUE(prefs().set_string("km_promotional_price", "Gi\xC3\xA1 = a+b"));
    Trip t;
    t.currency = "\xE2\x82\xAB";
    store(t);
    app().btn_show_history();
    shown_rows()[0]->btn_print.click();
    ASSERT_EQ(links().size(), 1u);
    const std::string link = links()[0];
    const std::string head = "sms:+1?body=";
    // The characters + ? = in this head belong to the link itself, so it is checked and cut off
    // before the body is searched for unescaped ones.
    ASSERT_EQ(link.substr(0, head.size()), head);
    const std::string body = link.substr(head.size());
    // Only unreserved characters and %XX escapes: nothing a messaging app could read as a separator.
    for (char ch : body) {
        // The cast is needed because isalnum is undefined for negative values, which bytes above
        // 127 become where char is signed.
        const bool plain = std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.' || ch == '_' ||
                           ch == '~' || ch == '%';
        EXPECT_TRUE(plain) << "'" << ch << "' in " << body;
    }
    EXPECT_NE(body.find("%26"), std::string::npos);      // &
    EXPECT_NE(body.find("%23"), std::string::npos);      // #
    EXPECT_NE(body.find("%3F"), std::string::npos);      // ?
    EXPECT_NE(body.find("100%25"), std::string::npos);  // %
    EXPECT_NE(body.find("%0D%0A"), std::string::npos);   // the pack's own line break
    EXPECT_NE(body.find("%2B"), std::string::npos);      // +, which a query decoder reads as a blank
    // Decoding must give back the same text, so escaping has neither lost a character nor escaped
    // one twice.
    EXPECT_EQ(decode(body), history().invoice_text(0));
    // rfind with position 0 can match only at the start, so this reads as "begins with".
    EXPECT_EQ(decode(body).rfind("Ho\xC3\xA1 \xC4\x91\xC6\xA1n & t\xC3\xB3m t\xE1\xBA\xAFt #1\n---", 0), 0u);
}

TEST_F(HistoryTest, QuickViewShowsTheInvoiceAsAReceiptInTheListBox) {
    store({});
    Trip second;
    // Makes entry 1 differ from entry 0, so a view of the wrong entry would show 0.80 and fail.
    second.km = 0.8f;
    store(second);
    app().btn_show_history();
    // Drops the sounds played so far, so that the count at the end covers the tap on the view
    // button alone.
    rt().sounds_played().clear();
    shown_rows()[1]->btn_view.click();  // entry 0
    EXPECT_TRUE(host().panel_box.active());
    EXPECT_TRUE(host().Canvas_bramik.active());
    EXPECT_EQ(host().txt_box_title.text(), "Quick View");
    EXPECT_EQ(host().img_box_icon.picture(), history().sp_icon_history);
    const auto items = host().area_body_box.children();
    ASSERT_EQ(items.size(), 1u);
    // The summary, then the label and value columns, the total last: the invoice's own lines.
    EXPECT_EQ(Text(items[0].find("txt_receipt_title")).text(), "Invoice Summary");
    std::vector<std::pair<std::string, std::string>> shown;
    // Labels and values are paired by their index, and the loop ends at the first index with no
    // label. Lines that are not shown are left out, but a label and its value must be shown or
    // hidden together.
    for (int i = 0; items[0].find("txt_receipt_label", i); ++i) {
        const Text label(items[0].find("txt_receipt_label", i)), value(items[0].find("txt_receipt_value", i));
        ASSERT_TRUE(value);
        EXPECT_EQ(label.shown(), value.shown());
        if (label.shown()) shown.emplace_back(label.text(), value.text());
    }
    const std::vector<std::pair<std::string, std::string>> want = {{"Invoice Date", "12/23/2026 8:15 AM"},
                                                                    {"Kilometro", "2.50"},
                                                                    {"Running time", "00:01:05"},
                                                                    {"Promotional price of the road", "4 $"},
                                                                    {"Total amount", "10.00 $"}};
    EXPECT_EQ(shown, want);
    // What the messaging app gets stays the invoice text, line by line.
    std::string text = "Invoice Summary\n-------------------\n";
    // The dashed line goes before the last entry only, which sets the total apart.
    for (size_t i = 0; i < want.size(); ++i)
        text += (i + 1 == want.size() ? "-------------------\n" : "") + want[i].first + ":" + want[i].second + "\n";
    EXPECT_EQ(history().invoice_text(0), text);
    EXPECT_EQ(rt().sounds_played().size(), 1u);
    EXPECT_TRUE(history().panel_history.active());  // the list stays beneath the box
}

TEST_F(HistoryTest, TheBackKeyClosesTheQuickViewBeforeTheHistoryBeneathIt) {
    store({});
    app().btn_show_history();
    shown_rows()[0]->btn_view.click();
    ASSERT_TRUE(host().panel_box.active());
    // Each press closes one layer: first the box, then the history. Neither may reach the exit
    // question.
    host().act_Escape();
    EXPECT_FALSE(host().panel_box.active());
    EXPECT_FALSE(host().Canvas_bramik.active());
    EXPECT_TRUE(history().panel_history.active());
    EXPECT_FALSE(app().panel_main.active());
    host().act_Escape();
    EXPECT_FALSE(history().panel_history.active());
    EXPECT_TRUE(app().panel_main.active());
    EXPECT_FALSE(host().panel_exit.active());
}

TEST_F(HistoryTest, InvoiceOfTheTripJustFinishedWithAndWithoutThePromotionalLine) {
    // Each call prints anew and takes the latest link, so the same lambda gives the invoice before
    // and after the tier is added.
    auto invoice = [&] {
        app().btn_print_invoice_printing();
        const std::string link = links().back();
        return decode(link.substr(std::string("sms:+1?body=").size()));
    };
    // Stored before the restart, so that the meter starts with a price of 10.
    ASSERT_TRUE(prefs().set_float("price_per_km_val", 10));
    start();
    Km_list& tiers = *SceneObject::find("App")->get<Km_list>();
    app().btn_play();
    // The argument is in metres: 2000 gives 2.00 km, and 2 * 10 = 20.00 in total.
    app().show_digit_price_bill(2000);
    frames(0.5f, 17);
    app().btn_stop();
    const std::string plain = invoice();
    // The 48 characters are 16 for the title line, 20 for the dashes and 12 for the label. The
    // date after them depends on the clock, so it is not compared.
    EXPECT_EQ(plain.substr(0, 48), "Invoice Summary\n-------------------\nInvoice Date");
    EXPECT_NE(plain.find("\nKilometro:2.00\nRunning time:00:00:05\nTotal amount:20.00 $\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Promotional"), std::string::npos);  // no tier slot was ever used
    // Unlike the invoice of a stored trip, this one has no dashed line before the total.
    EXPECT_EQ(plain.find("-------------------\nTotal"), std::string::npos);

    // A tier added and deleted again: the slot was used, so the line is there, with the price in force.
    tiers.btn_show_list_km();
    tiers.show_panel_add_km();
    tiers.inp_km_distance.set_text("1");
    tiers.inp_km_price.set_text("7");
    tiers.btn_add_km();
    // Called directly, so no question has to be answered. The count stays at 1 because it counts
    // slots used, not tiers that are left.
    tiers.delete_km(0);
    EXPECT_EQ(tiers.leng_km, 1);
    const std::string with = invoice();
    // The line shows 10.00, the price in force, not the 7 of the deleted tier, and here it carries
    // two decimals and no currency.
    EXPECT_NE(with.find("\nRunning time:00:00:05\nPromotional price of the road:10.00\nTotal amount:20.00 $\n"),
              std::string::npos)
        << with;
}

TEST_F(HistoryTest, ClearThenTheNextTripIsEntryZeroWithNothingOldLeft) {
    Trip old;
    old.date = "old";
    old.currency = "OLD";
    store(old);
    // A second entry, so that clearing has keys numbered 1 to remove as well. The last check looks
    // for one of them.
    store(old);
    app().btn_show_history();
    app().btn_del_log_Invoice();
    Button(host().panel_msg_btn.children().front()).click();  // the question's Delete
    EXPECT_EQ(history().length_history, 0);
    // The open screen shows none of the gone trips (their rows would view and print empty invoices).
    EXPECT_TRUE(shown_rows().empty());
    EXPECT_EQ(history().rows().count(), 0);
    EXPECT_TRUE(history().panel_history.active());
    app().btn_close_history();
    // No key may begin with h_, whatever its number, or a later trip could pick up an old value.
    for (const auto& [key, value] : prefs().all()) EXPECT_NE(key.rfind("h_", 0), 0u) << key;
    EXPECT_EQ(host().msg_txt.text(), "Delete invoice history successfully!");
    // With nothing stored, opening gives a message in place of the list.
    app().btn_show_history();
    EXPECT_EQ(host().msg_title.text(), "Invoice history");
    EXPECT_EQ(host().msg_txt.text(), "Empty invoice history!");
    EXPECT_EQ(host().icon_msg_img.picture(), host().icon_msg_alert);
    EXPECT_FALSE(history().panel_history.active());

    // The position held here at stop becomes the end of the stored trip, read back below as
    // h_lon_end_0.
    SceneObject::find("App")->get<Manager_location>()->lonA = -3.5f;
    app().btn_play();
    app().btn_stop();
    EXPECT_EQ(prefs().get_int("length_history"), 1);
    EXPECT_NE(prefs().get_string("h_date_time_0"), "old");
    EXPECT_EQ(prefs().get_string("h_currency_0"), "$");
    EXPECT_EQ(prefs().get_float("h_lon_end_0"), -3.5f);
    EXPECT_FALSE(prefs().has_key("h_km_1"));
}

TEST_F(HistoryTest, RowsAreMadeOnlyForThePartInViewAndReusedAsItScrolls) {
    {
        // Groups the 500 trips into one transaction, committed before the list is opened.
        Prefs::Transaction tx(prefs());
        for (int i = 0; i < 500; ++i) {
            Trip t;
            // The time equals the entry number, so a row's title tells which entry it was filled
            // from.
            t.time = static_cast<float>(i);
            // Entries 0, 3, 6 and so on get no route button, so a reused row has to switch its
            // button both on and off.
            t.lon1 = i % 3 == 0 ? -1.0f : 100.0f;
            store(t);
        }
        ASSERT_TRUE(tx.commit());
    }
    app().btn_show_history();
    RowWindow& w = history().rows();
    // The loop below steps by a third of this height and would not end if it were zero.
    ASSERT_GT(w.row_height(), 0);
    const auto view_rows = [&] { return shown_rows().size(); };
    const size_t screenful = view_rows();
    EXPECT_GE(screenful, 3u);
    EXPECT_LE(screenful, 10u);
    EXPECT_EQ(shown_rows()[0]->index, 499);
    const int made = w.made();
    EXPECT_LE(made, static_cast<int>(screenful) + 1);

    // Down the whole list a little at a time, then jump back: every shown row reads its own entry.
    for (double y = 0; y <= w.max_scroll(); y += w.row_height() / 3) {
        w.scroll_to(y);
        const auto rows = w.rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            const Item_history* r = row_of<Item_history>(rows[i].first);
            // Position 0 is entry 499 and position 499 is entry 0.
            const int entry = 499 - rows[i].second;
            ASSERT_EQ(r->index, entry);
            ASSERT_EQ(r->txt_title.text(), hms_text(static_cast<float>(entry)));
            ASSERT_EQ(r->btn_distance.active(), entry % 3 != 0);
            ASSERT_EQ(w.y_of(rows[i].first), rows[i].second * w.row_height());
        }
    }
    // The steps above may end just short of the bottom, so the last entry is checked from the
    // exact end.
    w.scroll_to(w.max_scroll());
    EXPECT_EQ(shown_rows().back()->index, 0);
    w.scroll_to(0);
    EXPECT_EQ(shown_rows()[0]->index, 499);
    EXPECT_LE(w.made(), made + 1);  // a row straddling both edges may need one more

    // The rows are real items: what a tap on the second shown row prints is entry 498's invoice.
    shown_rows()[1]->btn_print.click();
    // 12 is the length of "sms:+1?body=", which stands before the escaped text.
    EXPECT_EQ(decode(links().back().substr(12)), history().invoice_text(498));
}

TEST_F(HistoryTest, ALanguagePackNeverWritesOverTheTripsTheTiersOrTheCounts) {
    store({});
    // Gives the pack a tier and a count to collide with, beside the stored trip.
    ASSERT_TRUE(prefs().set_float("km_item_price_0", 8.0f));
    ASSERT_TRUE(prefs().set_int("km_item_distance_0", 5));
    ASSERT_TRUE(prefs().set_int("leng_km", 1));
    const std::string date_before = prefs().get_string("h_date_time_0", "?");
    // The call succeeds as a whole although it skips the reserved names. h_km_ without a number is
    // no entry's key, so it is stored like other texts.
    ASSERT_TRUE((*SceneObject::find_component<Bramik_lang>("Bramik")).save_data_lang(
        R"({"distance":"Distance FR","h_km_0":"x","h_date_time_0":"x","h_currency_0":"x","length_history":"x",
            "km_item_price_0":"x","km_item_price_7":"x","leng_km":"x","price_per_km_val":"x","lang":"x",
            "h_km_":"a text under a name with no number", "":"x"})"));
    EXPECT_EQ(prefs().get_string("distance", ""), "Distance FR");  // the pack's texts land
    EXPECT_EQ(prefs().get_string("h_km_", ""), "a text under a name with no number");
    // The fallback of -1 differs from the stored value, so a key that had been removed would fail
    // here too.
    EXPECT_EQ(prefs().get_float("h_km_0", -1), Trip{}.km);
    EXPECT_EQ(prefs().get_string("h_date_time_0", "?"), date_before);
    EXPECT_EQ(prefs().get_string("h_currency_0", "?"), Trip{}.currency);
    EXPECT_EQ(prefs().get_int("length_history", -1), 1);
    EXPECT_EQ(prefs().get_float("km_item_price_0", -1), 8.0f);
    // Reserved names are refused even where nothing is stored under them yet, so a pack cannot
    // create a tier, a price or a language setting.
    EXPECT_FALSE(prefs().has_key("km_item_price_7"));
    EXPECT_FALSE(prefs().has_key("price_per_km_val"));
    EXPECT_FALSE(prefs().has_key("lang"));
    EXPECT_FALSE(prefs().has_key(""));
}
