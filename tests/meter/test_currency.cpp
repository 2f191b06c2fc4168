// The currency selector on the real scene, its list fetched from a scripted server on loopback: the
// stored choice beside the fare and on the settings screen, the list box, choosing, the next trip's
// history entry, and answers that are broken in every way a server can break them.
#include <QQuickItem>
#include <algorithm>
#include <memory>

#include "meter/currency_list.h"
#include "meter/item_currency.h"
#include "support/loopback_server.h"
#include "support/row_walk.h"
#include "support/scene_fixture.h"

namespace {
class CurrencyTest : public SceneTest {
protected:
    void SetUp() override {
        server_ = std::make_unique<LoopbackServer>();
        server_->answer_with("ok", 200, "text/plain");
        restart();
    }
    void TearDown() override {
        rt_.reset();
        server_.reset();
    }
    void restart(int port = 0) {
        const std::string url = "http://127.0.0.1:" + std::to_string(port ? port : server_->port());
        start([&](Options& o) { o.server = url; });
    }
    Currency_list& currency() { return *SceneObject::find_component<Currency_list>("App"); }
    Button button(const char* name) { return Button(scene().find(name)); }

    // Taps the currency button and waits for the answer.
    void open_list() {
        button("btn_show_list_currency").click();
        settle();
    }
    // The list box's rows in view, top to bottom (a long list makes rows only for those).
    std::vector<Element> rows() { return shown_rows(host().box_rows()); }
    // Every row of the list, scrolled through from the top.
    std::vector<std::pair<std::string, std::string>> row_texts() {
        return walk_rows(host().box_rows(), [](const Element& r) {
            const Item_currency* item = row_of<Item_currency>(r);
            if (!item) {
                ADD_FAILURE() << "a row without its row object";
                return std::pair<std::string, std::string>();
            }
            return std::pair(item->txt_name_currency.text(), item->txt_symbol_currency.text());
        });
    }
    std::string fare_code() { return currency().txt_icon_fare_currency_name.text(); }
    std::string fare_symbol() { return currency().txt_icon_fare_currency_symbol.text(); }
    // The settings screen's symbol; the screen is made when first shown, so it is made here (not shown).
    std::string setting_symbol() {
        app().panel_setting.make();
        return currency().txt_icon_setting_currency.text();
    }

    std::unique_ptr<LoopbackServer> server_;
};

const char* kList = R"([{"code":"USD","symbol":"$"},{"code":"EUR","symbol":"€"},{"code":"VND","symbol":"₫"},{"code":"X1","symbol":5}])";
}  // namespace

TEST_F(CurrencyTest, FirstStartShowsDollars) {
    EXPECT_EQ(fare_code(), "USD");
    EXPECT_EQ(fare_symbol(), "$");
    EXPECT_EQ(setting_symbol(), "$");
    EXPECT_EQ(currency().get_cur_name_currency(), "USD");
    EXPECT_EQ(currency().get_cur_symbol_currency(), "$");
}

TEST_F(CurrencyTest, TheListComesFromTheServerAndAChoiceIsStoredShownAndCarriedIntoTheNextTrip) {
    server_->answer_with(kList);
    open_list();
    const auto got = server_->received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].params.find("function")->second, "get_list_currency");
    EXPECT_EQ(got[0].params.size(), 7u);  // the common fields only

    Bramik& b = host();
    EXPECT_TRUE(b.panel_box.active());
    EXPECT_FALSE(b.panel_loading.active());
    EXPECT_EQ(b.txt_box_title.text(), "Currency unit");
    EXPECT_EQ(b.img_box_icon.picture(), currency().icon_Currency);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"USD", "$"}, {"EUR", "€"}, {"VND", "₫"}, {"X1", "5"}};  // a number shows as its text
    EXPECT_EQ(row_texts(), expected);

    EXPECT_EQ(setting_symbol(), "$");  // made before the choice: it follows the choice
    rt().sounds_played().clear();
    Button(rows()[2]).click();
    EXPECT_EQ(rt().prefs().get_string("name_currency"), "VND");
    EXPECT_EQ(rt().prefs().get_string("symbol_currency"), "₫");
    EXPECT_EQ(fare_code(), "VND");
    EXPECT_EQ(fare_symbol(), "₫");
    EXPECT_EQ(setting_symbol(), "₫");
    EXPECT_EQ(currency().sel_symbol_currency, "₫");
    EXPECT_EQ(rt().sounds_played(), std::vector<std::string>{"click"});
    EXPECT_FALSE(b.Canvas_bramik.active());

    app().btn_play();
    frames(0.5f, 3);
    app().btn_stop();
    EXPECT_EQ(rt().prefs().get_string("h_currency_0"), "₫");

    restart();  // the choice survives, on the settings screen too (made after it)
    EXPECT_EQ(fare_code(), "VND");
    EXPECT_EQ(fare_symbol(), "₫");
    EXPECT_EQ(setting_symbol(), "₫");
}

TEST_F(CurrencyTest, ABrokenAnswerShowsTheRowsBeforeTheFaultAndChangesNothing) {
    struct Case {
        const char* name;
        std::string answer;
        std::size_t rows;
    };
    const std::vector<Case> cases = {
        {"not JSON", "<html>Service unavailable</html>", 0},
        {"an object", R"({"code":"EUR","symbol":"€"})", 0},
        {"an empty array", "[]", 0},
        {"an element without code", R"([{"code":"EUR","symbol":"€"},{"code":"GBP","symbol":"£"},{"symbol":"¥"},{"code":"JPY","symbol":"¥"}])", 2},
        {"an element without symbol", R"([{"code":"EUR","symbol":"€"},{"code":"GBP"}])", 1},
        {"a code that is no text", R"([{"code":"EUR","symbol":"€"},{"code":null,"symbol":"x"}])", 1},
        {"an element that is no object", R"([{"code":"EUR","symbol":"€"},"GBP"])", 1},
        {"cut off", R"([{"code":"EUR","symbol":"€"},{"code":"GB)", 0},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->answer_with(c.answer);
        open_list();
        EXPECT_TRUE(host().panel_box.active());
        EXPECT_EQ(host().txt_box_title.text(), "Currency unit");
        EXPECT_EQ(row_texts().size(), c.rows);
        EXPECT_EQ(rt().prefs().all().count("name_currency"), 0u);
        EXPECT_EQ(fare_code(), "USD");
        host().hide_box();
    }
}

TEST_F(CurrencyTest, AFailedRequestOpensNoBoxAndKeepsTheChoice) {
    ASSERT_TRUE(rt().prefs().set_string("name_currency", "EUR"));
    ASSERT_TRUE(rt().prefs().set_string("symbol_currency", "€"));
    // A valid list of 50 MB: every element a currency, far past what a phone should take in.
    std::string huge = "[";
    const std::string element = R"({"code":"USD","symbol":"$"},)";
    while (huge.size() < (50u << 20)) huge += element;
    huge.back() = ']';
    struct Case {
        const char* name;
        const std::string* answer;
        int status;
        bool refused;
    };
    const Case cases[] = {
        {"HTTP 500", nullptr, 500, false},
        {"server down", nullptr, 200, true},
        {"50 MB", &huge, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->answer_with(c.answer ? *c.answer : kList, c.status);
        restart(c.refused ? closed_port() : 0);
        open_list();
        // Publish mode too: the error message, and no list box.
        EXPECT_TRUE(host().panel_msg.active());
        EXPECT_EQ(host().msg_title.text(), "No answer from the server");
        EXPECT_FALSE(host().panel_box.active());
        EXPECT_TRUE(rows().empty());
        EXPECT_EQ(fare_code(), "EUR");
        EXPECT_EQ(rt().prefs().get_string("symbol_currency"), "€");
    }
}

TEST_F(CurrencyTest, AnAbsurdlyLongListStopsAtTheRowLimit) {
    std::string answer = "[";
    for (int i = 0; i < 3000; ++i) answer += (i ? "," : "") + std::string(R"({"code":"C)") + std::to_string(i) + R"(","symbol":"s"})";
    answer += "]";
    server_->answer_with(answer);
    open_list();
    const auto texts = row_texts();
    ASSERT_EQ(texts.size(), Currency_list::kMaxRows);
    EXPECT_EQ(texts.back().first, "C" + std::to_string(Currency_list::kMaxRows - 1));
    // Only a screenful of rows exists, whatever the list's length.
    EXPECT_LT(host().box_rows().made(), 20);
}

TEST(CurrencyAnswer, TextFormsOfTheValues) {
    const Currency_answer a = parse_currency_list(R"([{"code":"A","symbol":12},{"code":true,"symbol":1.5},{"symbol":"x","code":"B","extra":[1]}])");
    EXPECT_TRUE(a.complete);
    ASSERT_EQ(a.entries.size(), 3u);
    EXPECT_EQ(a.entries[0].symbol, "12");
    EXPECT_EQ(a.entries[1].code, "true");
    EXPECT_EQ(a.entries[1].symbol, "1.5");
    EXPECT_EQ(a.entries[2].code, "B");
    EXPECT_FALSE(parse_currency_list("[{\"code\":\"A\",\"symbol\":{}}]").complete);
}

// Whatever the server calls a currency, the fare beside it stays readable: the currency button keeps to
// its corner, left of the fare's glyphs.
TEST_F(CurrencyTest, AVeryLongCodeOrSymbolDoesNotCoverTheFare) {
    const std::string long_symbol(3000, 'S');
    server_->answer_with(R"([{"code":")" + std::string(2000, 'L') + R"(\nX","symbol":")" + long_symbol + R"("}])");
    open_list();
    ASSERT_EQ(rows().size(), 1u);
    Button(rows()[0]).click();
    ASSERT_EQ(fare_symbol(), long_symbol);  // stored and shown as sent, only drawn shorter
    app().show_digit("0.0", 2);
    frames(1.0f / 60, 2);  // laid out
    const auto glyphs = app().digit_control[2].area_digit.children();
    ASSERT_EQ(glyphs.size(), 3u);

    QQuickItem* currency_button = item_of(scene().find("btn_show_list_currency"));
    ASSERT_NE(currency_button, nullptr);
    const qreal button_right = currency_button->mapToScene(QPointF(currency_button->width(), 0)).x();
    qreal fare_left = 1e9;
    for (const Element& g : glyphs) fare_left = std::min(fare_left, item_of(g)->mapToScene(QPointF(0, 0)).x());
    EXPECT_LT(button_right, fare_left);
}
