// No trip lost, no fare mischarged: the history's numbering on real store files, a store that refuses
// writes (a trigger, and a real full disk), the price texts of each culture, and fares that stay numbers.
#include <sqlite3.h>

#include <QByteArray>

#include <cmath>
#include <optional>

#include "meter/fare.h"
#include "meter/history.h"
#include "meter/manager_location.h"
#include "platform/log.h"
#include "support/log_capture.h"
#include "support/scene_fixture.h"
#include "support/store_sql.h"
#include "support/small_disk.h"

namespace {

// Runs raw SQL on a store file from a connection of its own, the way another tool would.
void sql(const std::filesystem::path& file, const std::string& statement) { taxi_test::run_sql(file, statement); }

std::string integrity(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return "cannot open";
    sqlite3_stmt* s = nullptr;
    std::string out = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// Trip N of these tests is told apart by its distance, N + 1 km.
Prefs::Result add_trip(History& h, int n) {
    return h.add(60, static_cast<float>(n + 1), 2, 2, 4, "date", 1, 2, 3, 4, "$");
}

class HistoryStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return std::filesystem::path(dir_.path().toStdString()) / "prefs.sqlite"; }
    void seed(int n) {
        Prefs p(file());
        History h(loop_, p);
        h.load();
        for (int i = 0; i < n; ++i) ASSERT_TRUE(add_trip(h, i));
    }
    QTemporaryDir dir_;
    FrameLoop loop_;
};

// Whatever "length_history" holds, no stored trip is written over or hidden, and what was mended is logged.
TEST_F(HistoryStoreTest, TamperedCountIsRecoveredFromTheEntriesPresent) {
    struct Case {
        const char* name;
        const char* tamper;  // SQL run on the file between two runs of the app
        bool logged;
    };
    const Case cases[] = {
        {"sound", "", false},
        {"as text", "UPDATE prefs SET kind = 0, value = '3' WHERE key = 'length_history'", true},
        {"as a float", "UPDATE prefs SET kind = 2, value = 3.0 WHERE key = 'length_history'", true},
        {"negative", "UPDATE prefs SET value = -1 WHERE key = 'length_history'", true},
        {"2147483647", "UPDATE prefs SET value = 2147483647 WHERE key = 'length_history'", true},
        {"past the entries", "UPDATE prefs SET value = 100 WHERE key = 'length_history'", true},
        {"short of the entries", "UPDATE prefs SET value = 1 WHERE key = 'length_history'", true},
        {"zero", "UPDATE prefs SET value = 0 WHERE key = 'length_history'", true},
        {"absent", "DELETE FROM prefs WHERE key = 'length_history'", true},
        {"a hole below the last entry", "DELETE FROM prefs WHERE key GLOB 'h_*_1'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file());
        std::filesystem::remove(file().string() + "-wal");
        std::filesystem::remove(file().string() + "-shm");
        seed(3);
        if (*c.tamper) sql(file(), c.tamper);
        LogCapture log;
        {
            Prefs p(file());
            History h(loop_, p);
            h.load();
            EXPECT_EQ(h.length_history, 3);
            EXPECT_EQ(log.has("History: length_history was"), c.logged);
            ASSERT_TRUE(add_trip(h, 3));
            EXPECT_EQ(h.length_history, 4);
        }
        Prefs p(file());
        EXPECT_EQ(p.get_int("length_history", -1), 4);
        for (int n : {0, 2, 3}) EXPECT_EQ(p.get_float("h_km_" + std::to_string(n)), static_cast<float>(n + 1)) << n;
        EXPECT_FALSE(p.has_key("h_km_4"));
        EXPECT_EQ(integrity(file()), "ok");
    }
}

// Two stores open on one file, as two apps would have: each numbers its entry from what the file holds
// at the moment of writing, so neither overwrites the other.
TEST_F(HistoryStoreTest, EntriesAreNumberedFromTheStoreNotFromStartUp) {
    Prefs pa(file());
    Prefs pb(file());
    History a(loop_, pa);
    History b(loop_, pb);
    a.load();
    b.load();
    ASSERT_TRUE(add_trip(a, 0));
    ASSERT_TRUE(add_trip(b, 1));
    ASSERT_TRUE(add_trip(a, 2));
    Prefs p(file());
    EXPECT_EQ(p.get_int("length_history"), 3);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(p.get_float("h_km_" + std::to_string(n)), static_cast<float>(n + 1)) << n;
}

TEST_F(HistoryStoreTest, ClearingRemovesEveryEntryAlsoPastATamperedCount) {
    seed(3);
    sql(file(), "UPDATE prefs SET value = 1 WHERE key = 'length_history'");
    Prefs p(file());
    History h(loop_, p);
    h.load();
    ASSERT_TRUE(h.delete_all_history());
    EXPECT_EQ(h.length_history, 0);
    ASSERT_TRUE(add_trip(h, 0));
    for (const char* k : History::kEntryKeys) EXPECT_FALSE(p.has_key(std::string(k) + "1")) << k;
    EXPECT_EQ(p.all().size(), 12u);  // one entry and the count
}

// ---- the running app on a store that refuses writes ----

class RefusingStoreTest : public SceneTest {
protected:
    void SetUp() override { start(); }
    std::filesystem::path file() const { return std::filesystem::path(data_dir()) / "prefs.sqlite"; }
    // The store refuses to write keys matching `glob` with SQLite's own full-disk text.
    void refuse(const char* glob) {
        const std::string g = glob;
        sql(file(), "CREATE TRIGGER full_insert BEFORE INSERT ON prefs WHEN NEW.key GLOB '" + g +
                        "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                        "CREATE TRIGGER full_update BEFORE UPDATE ON prefs WHEN NEW.key GLOB '" + g +
                        "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                        "CREATE TRIGGER full_delete BEFORE DELETE ON prefs WHEN OLD.key GLOB '" + g +
                        "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    }
    void take_writes_again() {
        sql(file(), "DROP TRIGGER full_insert; DROP TRIGGER full_update; DROP TRIGGER full_delete;");
    }
    void trip(float metres) {
        app().btn_play();
        app().show_digit_price_bill(metres);
        frames(0.5f, 17);
        app().btn_stop();
    }
    History& history() { return *app().history; }
};

TEST_F(RefusingStoreTest, ARefusedStopIsToldKeptAndStoredWhenTheStoreTakesWritesAgain) {
    refuse("h_*");
    trip(2000);
    EXPECT_TRUE(host().panel_msg.active());
    EXPECT_EQ(host().msg_title.text(), "Trip not saved");
    EXPECT_NE(host().msg_txt.text().find("database or disk is full"), std::string::npos) << host().msg_txt.text();
    EXPECT_EQ(host().icon_msg_img.picture(), host().icon_msg_error);
    EXPECT_EQ(history().pending_count(), 1u);
    EXPECT_EQ(history().length_history, 0);
    EXPECT_FALSE(rt().prefs().has_key("h_km_0"));
    EXPECT_FALSE(rt().prefs().has_key("length_history"));

    // Still refused: the retries keep the trip, and the store keeps it as the trip in progress, so
    // a kill now would not lose it either.
    frames(1.0f, 6);
    EXPECT_EQ(history().pending_count(), 1u);
    EXPECT_EQ(rt().prefs().get_float("trip_km"), 2.0f);
    take_writes_again();
    frames(1.0f, 6);
    EXPECT_EQ(history().pending_count(), 0u);
    EXPECT_EQ(history().length_history, 1);
    EXPECT_EQ(rt().prefs().get_float("h_km_0"), 2.0f);
    EXPECT_EQ(rt().prefs().get_float("h_bill_0"), 2.0f);
    // Stored once: it is no longer in progress, and the next start shows an idle meter.
    EXPECT_FALSE(rt().prefs().has_key("trip_state"));
    start();
    EXPECT_EQ(app().status_play, 0);
    EXPECT_EQ(app().history->length_history, 1);
}

TEST_F(RefusingStoreTest, KeptTripsGoInWithTheNextStopInOrder) {
    refuse("h_*");
    trip(2000);
    app().btn_new_guest();
    take_writes_again();
    trip(3000);
    EXPECT_EQ(history().pending_count(), 0u);
    EXPECT_EQ(rt().prefs().get_float("h_km_0"), 2.0f);
    EXPECT_EQ(rt().prefs().get_float("h_km_1"), 3.0f);
    EXPECT_EQ(rt().prefs().get_int("length_history"), 2);
}

TEST_F(RefusingStoreTest, KeptTripsAreStoredBeforeQuitting) {
    refuse("h_*");
    trip(2000);
    take_writes_again();
    rt_.reset();  // the app quits before any retry
    Prefs p(file());
    EXPECT_EQ(p.get_int("length_history"), 1);
    EXPECT_EQ(p.get_float("h_km_0"), 2.0f);
}

TEST_F(RefusingStoreTest, TheMessageIsInTheDriversLanguage) {
    ASSERT_TRUE(rt().prefs().set_string("trip_not_saved_title", "Chuyến đi chưa được lưu"));
    ASSERT_TRUE(rt().prefs().set_string("trip_not_saved", "Không lưu được: {0}."));
    refuse("h_*");
    trip(2000);
    EXPECT_EQ(host().msg_title.text(), "Chuyến đi chưa được lưu");
    EXPECT_EQ(host().msg_txt.text(), "Không lưu được: database or disk is full.");
}

TEST_F(RefusingStoreTest, ARefusedPriceIsToldAndNotPutInForce) {
    app().btn_show_setting();
    app().inp_setting_price_km.set_text("10");
    app().on_done_update_price_km();
    refuse("price_per_km_val");
    app().inp_setting_price_km.set_text("25");
    app().on_done_update_price_km();
    EXPECT_EQ(host().msg_title.text(), "Price not saved");
    EXPECT_NE(host().msg_txt.text().find("database or disk is full"), std::string::npos);
    EXPECT_EQ(app().price_per_km, 10.0f);
    EXPECT_EQ(app().read_digit(1), "10");
    rt_.reset();
    start();
    EXPECT_EQ(app().price_per_km, 10.0f);  // what was charged is what the next start reads
}

TEST_F(RefusingStoreTest, ARefusedClearIsNotReportedAsDone) {
    trip(2000);
    refuse("h_*");
    app().btn_del_log_Invoice();
    Button(host().panel_msg_btn.children().front()).click();  // the question's Delete
    EXPECT_EQ(host().msg_title.text(), "Clear invoice history");
    EXPECT_NE(host().msg_txt.text().find("could not be deleted: database or disk is full"), std::string::npos)
        << host().msg_txt.text();
    EXPECT_EQ(host().icon_msg_img.picture(), host().icon_msg_error);
    EXPECT_EQ(history().length_history, 1);
    EXPECT_TRUE(rt().prefs().has_key("h_km_0"));
    take_writes_again();
    app().btn_del_log_Invoice();
    Button(host().panel_msg_btn.children().front()).click();  // the question's Delete
    EXPECT_EQ(host().msg_txt.text(), "Delete invoice history successfully!");
    EXPECT_FALSE(rt().prefs().has_key("h_km_0"));
}

// The same on a real file system that runs out of room, with the log file on it too.
TEST_F(RefusingStoreTest, AFullDiskAtStop) {
    SmallDisk disk("2m");
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const std::string folder = (disk.root() / "data").string();
    start([&](Options& o) { o.data_dir = folder; });
    trip(500);
    app().btn_new_guest();
    ASSERT_TRUE(disk.fill());
    trip(2000);
    EXPECT_EQ(host().msg_title.text(), "Trip not saved");
    EXPECT_NE(host().msg_txt.text().find("disk is full"), std::string::npos) << host().msg_txt.text();
    EXPECT_EQ(history().pending_count(), 1u);
    frames(1.0f, 6);  // retries on a full disk, each logged to a log file that cannot grow
    EXPECT_EQ(history().pending_count(), 1u);
    disk.free_filler();
    frames(1.0f, 6);
    EXPECT_EQ(history().pending_count(), 0u);
    rt_.reset();
    const std::filesystem::path store = std::filesystem::path(folder) / "prefs.sqlite";
    EXPECT_EQ(integrity(store), "ok");
    Prefs p(store);
    EXPECT_EQ(p.get_int("length_history"), 2);
    EXPECT_EQ(p.get_float("h_km_0"), 0.5f);
    EXPECT_EQ(p.get_float("h_km_1"), 2.0f);
}

// ---- prices and fares ----

class PriceTest : public SceneTest {
protected:
    void type_price(const std::string& text) {
        app().btn_show_setting();
        app().inp_setting_price_km.set_text(text);
        app().on_done_update_price_km();
        app().btn_closer_setting();
    }
};

// Typed text, stored value and displayed price side by side; the display reads "." for its point.
TEST_F(PriceTest, PriceTextsPerCulture) {
    struct Case {
        const char* culture;
        const char* typed;
        std::optional<float> stored;  // nothing: refused, the price in force (1) stays
        const char* shown;
    };
    const Case cases[] = {
        {"en_US", "12.5", 12.5f, "12.5"},
        {"en_US", "1,250", 1250.0f, "1250"},  // grouped digits: 1250 is stored, so 1250 is shown
        {"en_US", "12,5", std::nullopt, "1"},
        {"en_US", "abc", std::nullopt, "1"},
        {"en_US", "1e38", std::nullopt, "1"},  // a price the display cannot draw is not taken
        {"en_US", "-2.5", std::nullopt, "1"},  // the price rule: from 0.01 to 9999999
        {"en_US", "-0", std::nullopt, "1"},
        {"en_US", "0.01", 0.01f, "0.01"},
        {"en_US", "9999999", 9999999.0f, "9999999"},
        {"en_US", "10000000", std::nullopt, "1"},
        {"de_DE", "12,5", 12.5f, "12.5"},
        {"de_DE", "1.250", 1250.0f, "1250"},
        {"de_DE", "12.5", std::nullopt, "1"},
        {"vi_VN", "2,5", 2.5f, "2.5"},
        {"vi_VN", "2.5", std::nullopt, "1"},
        {"ar_EG", "12\u066B5", 12.5f, "12.5"},
        {"ar_EG", "12.5", 12.5f, "12.5"},
        {"ar_EG", "\u0661\u0662\u066B\u0665", 12.5f, "12.5"},
        {"ar_EG", "12,5", std::nullopt, "1"},
        {"fa_IR", "2\u066B5", 2.5f, "2.5"},
        {"fa_IR", "2.5", 2.5f, "2.5"},
        {"hi_IN", "12.5", 12.5f, "12.5"},
        {"hi_IN", "1,250", 1250.0f, "1250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " \"" + c.typed + "\"");
        std::filesystem::remove(std::filesystem::path(data_dir()) / "prefs.sqlite");
        start([&](Options& o) { o.locale = c.culture; });
        type_price(c.typed);
        const Prefs& p = rt().prefs();
        if (c.stored) {
            EXPECT_EQ(p.get_float("price_per_km_val", -99), *c.stored);
            EXPECT_FALSE(std::signbit(p.get_float("price_per_km_val", -99)) && *c.stored == 0);
        } else {
            EXPECT_FALSE(p.has_key("price_per_km_val"));
        }
        EXPECT_EQ(app().price_per_km, c.stored.value_or(1.0f));
        EXPECT_EQ(app().read_digit(1), c.shown);
        // What the settings field is filled with reads back as the same price.
        app().btn_show_setting();
        const std::string field = app().inp_setting_price_km.text();
        app().on_done_update_price_km();
        EXPECT_EQ(app().price_per_km, c.stored.value_or(1.0f)) << field;
        EXPECT_EQ(app().read_digit(1), c.shown) << field;
    }
}

// The fare shown after a fare period, the one stored at stop and the invoice's total are one figure,
// and always a number.
TEST_F(PriceTest, FaresStayNumbersWhateverThePrice) {
    struct Case {
        const char* price;
        float metres;
        const char* fare;
        float stored;
    };
    const Case cases[] = {
        {"0", 1000, "1.00", 1.0f},         // a price the rule refuses is not charged: the price stays 1
        {"-5", 2000, "2.00", 2.0f},
        {"100000000000000", 2000, "2.00", 2.0f},
        {"0.00001", 1000, "1.00", 1.0f},
        {"0.01", 0, "0.00", 0.0f},         // no distance: 0, not NaN
        {"0.01", 1000, "100.00", 1.0f / 0.01f},  // the smallest price on a short trip
        {"9999999", 2000, "9999999.00", kFareLimit},  // held at the largest fare
        {"10", 1200, "12.00", 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " at " + std::to_string(c.metres) + " m");
        std::filesystem::remove(std::filesystem::path(data_dir()) / "prefs.sqlite");
        start();
        type_price(c.price);
        app().btn_play();
        app().show_digit_price_bill(c.metres);
        frames(0.5f, 17);
        EXPECT_EQ(app().read_digit(2), c.fare);
        app().btn_stop();
        EXPECT_EQ(rt().prefs().get_float("h_bill_0", -1), c.stored);
        EXPECT_EQ(std::signbit(rt().prefs().get_float("h_bill_0", -1)), std::signbit(c.stored));
        app().btn_print_invoice_printing();
        ASSERT_FALSE(rt().scripted_device()->links.empty());
        // The invoice goes percent-encoded into the link; read it back as the messaging app does.
        const std::string link =
            QByteArray::fromPercentEncoding(QByteArray::fromStdString(rt().scripted_device()->links.back())).toStdString();
        EXPECT_NE(link.find(std::string("Total amount:") + c.fare + " $"), std::string::npos) << link;
    }
}

TEST(Fare, TheRuleHoldsItsLimitsAndNeverGivesANonNumber) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(meter_fare(1.0f, 10.0f), 0.1f);
    EXPECT_EQ(meter_fare(1.2f, 10.0f), 12.0f);
    EXPECT_EQ(meter_fare(1.0f, -0.0f), 0.0f);
    EXPECT_EQ(meter_fare(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(meter_fare(2.0f, 3e38f), kFareLimit);
    EXPECT_EQ(meter_fare(2.0f, -3e38f), -kFareLimit);
    EXPECT_EQ(meter_fare(1.0f, 1e-38f), kFareLimit);
    EXPECT_EQ(meter_fare(inf, 1.0f), kFareLimit);
    EXPECT_EQ(meter_fare(std::nanf(""), 1.0f), 0.0f);
    EXPECT_EQ(meter_fare(2.0f, std::nanf("")), 0.0f);
}

TEST_F(PriceTest, AStoredPriceTheDisplayCannotDrawIsNotUsed) {
    {
        Prefs p(std::filesystem::path(data_dir()) / "prefs.sqlite");
        ASSERT_TRUE(p.set_float("price_per_km_val", std::numeric_limits<float>::infinity()));
    }
    LogCapture log;
    start();
    EXPECT_EQ(app().price_per_km, 1.0f);
    EXPECT_EQ(app().read_digit(1), "1");
    EXPECT_TRUE(log.has("stored price Infinity is not usable"));
}

}  // namespace
