// Language packs against the development server: its list, its packs and icons, on the real scene.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "framework/services/bramik_item_app.h"
#include "framework/core/bramik_lost_internet.h"
#include "framework/services/bramik_lang.h"
#include "support/media_support.h"
#include "support/row_walk.h"
#include "platform/audio.h"
#include "support/devserver.h"

using namespace media_test;

namespace {
// Fixture that runs the scene against its own server_, which exists before SetUp starts the app.
// The tests drive the language list through open_list and choose, then read results back from the
// scene with shown and from the stored preferences.
class LangServerTest : public SceneTest {
protected:
    void SetUp() override { start_app(); }
    void TearDown() override {
        // The runtime goes first, so the server is still up while the app that talks to it is torn
        // down.
        rt_.reset();
        server_.stop();
    }
    void start_app() {
        start([this](Options& o) { o.server = server_.base_url(); });
    }
    // Looked up afresh on each call and dereferenced unchecked, so the scene must have been
    // started.
    Bramik_lang& lang() { return *SceneObject::find_component<Bramik_lang>("Bramik"); }
    // The list box's rows in view, top to bottom (a long list makes rows only for those).
    std::vector<Element> rows() { return shown_rows(host().box_rows()); }
    void open_list() {
        Button(scene().find("btn_show_sel_lang")).click();
        settle();
    }
    // Taps the row of the language with this key.
    void choose(const std::string& key) {
        // Sees only the rows in view, so open_list must come first and the wanted language must
        // not need scrolling to.
        for (const Element& r : rows()) {
            if (row_of<Bramik_item_app>(r)->s_data == key) {
                Button(r).click();
                settle();
                // Leaves at once, so no row gathered before the click is touched after it.
                return;
            }
        }
        // FAIL leaves only this helper; the calling test runs on, so callers check the outcome
        // themselves.
        FAIL() << "no row for " << key;
    }
    // Every panel made first, as if each had been opened.
    std::string shown(const std::string& key) {
        make_every_panel();
        // The key list and the text list are parallel: the index that matches in one picks the
        // text in the other. The app's texts are searched before the framework's, so they win if
        // both hold a key.
        const auto& g = lang().app_texts;
        for (size_t i = 0; i < g.key.size(); ++i)
            if (g.key[i] == key) return g.emp[i].text();
        for (size_t i = 0; i < lang().key.size(); ++i)
            if (lang().key[i] == key) return lang().emp_val[i].text();
        // A missing key comes back as a readable string, so the comparison in the test fails with
        // the key named.
        return "(no text " + key + ")";
    }

    taxi_test::DevServer server_;
};
}  // namespace

TEST_F(LangServerTest, ChoosingVietnameseTurnsTheMeterAndTheFrameworksBoxesIntoIt) {
    EXPECT_EQ(shown("app_title"), "Taxi Meter");
    open_list();
    // Also guards the rows()[0] access below.
    ASSERT_EQ(rows().size(), 4u);
    Bramik_item_app* first = row_of<Bramik_item_app>(rows()[0]);
    EXPECT_EQ(first->s_data, "en");
    EXPECT_EQ(first->img_bg.color(), Color::from_bytes(host().color_highlight));  // English is in force
    choose("vi");

    EXPECT_EQ(rt().prefs().get_string("lang"), "vi");
    EXPECT_EQ(rt().prefs().get_string("lang_name"), "Tiếng Việt");
    EXPECT_EQ(shown("app_title"), "Đồng hồ Taxi");
    EXPECT_EQ(shown("caption_fare"), "CƯỚC PHÍ");
    EXPECT_EQ(shown("exit_app_ask"), "Bạn có muốn thoát không?");
    EXPECT_EQ(shown("ok"), "Đồng ý");
    EXPECT_EQ(app().txt_btn_play.text(), "Bắt đầu");
    // This caption changes after the pack was loaded, which shows that later lookups use
    // Vietnamese as well.
    app().btn_play();
    EXPECT_EQ(app().txt_btn_play.text(), "Tạm dừng");
    ASSERT_TRUE(host().check_file_exist("lang_icon"));
    ASSERT_TRUE(lang().app_texts.List_img_change_icon_lang.at(0).picture());
    // Compares decoded pixels, so the button must show the very icon that was saved to disk.
    EXPECT_EQ(lang().app_texts.List_img_change_icon_lang.at(0).picture()->image().pixels(),
              Image::decode(file_bytes(std::filesystem::path(data_dir()) / "lang_icon"))->pixels());

    // The framework's own messages come in it too.
    rt().scripted_device()->online = false;
    SceneObject::find_component<Bramik_lost_internet>("Bramik")->check_connect_internet();
    EXPECT_EQ(host().msg_title.text(), "Mất kết nối Internet");

    // And the list, opened again, marks Vietnamese.
    open_list();
    EXPECT_EQ(host().txt_box_title.text(), "Chọn ngôn ngữ và quốc gia");
    for (const Element& r : rows()) {
        auto* row = row_of<Bramik_item_app>(r);
        // Comparing two booleans checks both directions: the "vi" row must be highlighted and
        // every other row in view, English included, must not be.
        EXPECT_EQ(row->img_bg.color() == Color::from_bytes(host().color_highlight), row->s_data == "vi") << row->s_data;
    }
}

TEST_F(LangServerTest, EveryPackOfTheServerCoversEveryKeyOnScreenAndInCode) {
    // A set, because the same key may come from the framework's texts, the app's texts, the list
    // below and the source scan.
    std::set<std::string> keys(lang().key.begin(), lang().key.end());
    keys.insert(lang().app_texts.key.begin(), lang().app_texts.key.end());
    // Texts looked up in code rather than carried by a scene element.
    for (const char* k : {"begin", "pause", "keep_running", "sel_lang_app", "lost_connect", "lost_connect_msg",
                          "lost_connect_try", "delete_all_data", "delete_all_data_success", "invoice_summary",
                          "invoice_date", "kilometro", "running_time", "km_promotional_price", "total_amount",
                          "location_searching", "location_fix", "location_no_fix", "location_failed"})
        keys.insert(k);
    // Every key the code asks for by its literal name, so a text added in code cannot miss the packs.
    const std::regex literal_key(R"re(\btr\("([a-z0-9_]+)")re");
    // Counts every match, repeats included, whereas keys holds each name once. For example, two
    // lookups of "pause" add 2 here and at most one entry there.
    std::size_t from_code = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(TAXI_SOURCE_DIR) + "/src")) {
        if (f.path().extension() != ".cpp") continue;
        std::ifstream in(f.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The iterators point into text, so it has to stay a named variable for the whole loop.
        for (std::sregex_iterator m(text.begin(), text.end(), literal_key), end; m != end; ++m, ++from_code)
            keys.insert((*m)[1].str());
    }
    // Without this, a scan that matched nothing would let the test pass on the other keys alone.
    ASSERT_GT(from_code, 20u) << "the scan of the source found no lookups";
    ASSERT_GT(keys.size(), 20u);
    for (const char* language : {"en", "vi", "ar", "fr"}) {
        SCOPED_TRACE(language);
        // Clears the previous pack's texts. Otherwise a key missing from "vi" could still be found
        // with its value from "en".
        ASSERT_TRUE(rt().prefs().delete_all());
        open_list();
        choose(language);
        ASSERT_EQ(rt().prefs().get_string("lang"), language);
        for (const std::string& k : keys) {
            // Null means the key was not stored; an empty text counts as missing too. EXPECT
            // rather than ASSERT lets one run report every gap in every language.
            const std::string* text = rt().prefs().find_string(k);
            EXPECT_TRUE(text && !text->empty()) << k;
        }
    }
}

TEST_F(LangServerTest, ArabicLaysTheScreensOutRightToLeftAndByKeyFrenchKeepsTheLanguageInForce) {
    open_list();
    choose("ar");
    EXPECT_TRUE(rt().view().rootObject()->property("rightToLeft").toBool());
    EXPECT_EQ(shown("caption_fare"), "الأجرة");

    // Loads the pack without going through the list, so the texts change while the stored choice
    // does not.
    lang().dowwnload_lang_by_key("fr");
    settle();
    EXPECT_EQ(shown("caption_fare"), "TARIF");
    EXPECT_EQ(lang().get_name_lang(), "Français");
    EXPECT_EQ(rt().prefs().get_string("lang"), "ar");  // by key leaves the choice as it was
    // Direction follows the texts in force, not the stored "lang", which is still "ar" here.
    EXPECT_FALSE(rt().view().rootObject()->property("rightToLeft").toBool());  // French texts read left to right
}

TEST_F(LangServerTest, ADownloadedTrackIsKeptAsBytesAndDecodesForPlayback) {
    // Both locals are filled by the callback through references, so they are declared before the
    // request and must outlive it.
    std::unique_ptr<AudioPlayer> player;
    std::size_t size = 0;
    host().get_mp3(server_.base_url() + "/media/track_city_lights.mp3", ActionAudio(owner_, [&](const HttpRequest& r) {
                       auto bytes = std::make_shared<const std::vector<std::uint8_t>>(r.text().begin(), r.text().end());
                       size = bytes->size();
                       player = make_qt_audio_player(bytes);  // the request goes after the call; the bytes stay
                   }));
    settle();
    // Stops here if the callback never ran, since player is dereferenced below.
    ASSERT_TRUE(player);
    // An exact match with the fixture's size shows that no bytes were dropped or added when the
    // binary body was read through text().
    EXPECT_EQ(size, std::filesystem::file_size(std::filesystem::path(TAXI_SOURCE_DIR) / "server/fixtures/media/track_city_lights.mp3"));
    // Waits for either outcome, so a decoding failure ends the wait and is reported by the next
    // check.
    step_until([&] { return player->ready() || player->failed(); });
    EXPECT_TRUE(player->ready());
    EXPECT_GT(player->duration_seconds(), 1.0);

    // 4096 equal bytes are no audio file, so the player must report failure rather than become
    // ready.
    auto junk = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(4096, 0x5A));
    auto bad = make_qt_audio_player(junk);
    step_until([&] { return bad->ready() || bad->failed(); });
    EXPECT_TRUE(bad->failed());
}
