// The background music in Game kind against the development server: its list of three tracks, preview,
// selection with and without a preview, the close button, and the saved track playing at the next start
// (also from a data folder whose path holds "#" and a blank). A track over the download limit says so.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "framework/device/bramik_game.h"
#include "support/devserver.h"
#include "support/loopback_server.h"
#include "support/scene_fixture.h"

namespace {
std::vector<std::uint8_t> read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
std::vector<std::uint8_t> track(const std::string& file) {
    return read_file(std::filesystem::path(TAXI_SOURCE_DIR) / "server/fixtures/media" / file);
}

class MusicTest : public SceneTest {
protected:
    void open(const std::string& server, const std::string& data = {}) {
        start([&](Options& o) {
            o.game = true;
            o.server = server;
            if (!data.empty()) o.data_dir = data;
        });
        app().btn_show_setting();
        Button(binder().get<Button>("btn_show_list_music_game")).click();
        settle();
    }
    Bramik_game& game() { return *rt().object("Bramik")->get<Bramik_game>(); }
    std::vector<Bramik_item_music*> rows() {
        std::vector<Bramik_item_music*> out;
        for (const Element& e : host().area_body_box.children()) out.push_back(row_of<Bramik_item_music>(e));
        return out;
    }
    std::shared_ptr<RecordedMusicPlayer> player(const std::string& name) {
        for (auto& p : rt().recorded_music()->players())
            if (p->name() == name) return p;
        return nullptr;
    }
    // How often the server was asked for a file.
    int downloads(const std::string& file) {
        std::ifstream log(server_.data_dir() / "server.log");
        int n = 0;
        for (std::string l; std::getline(log, l);) n += l.find(file) != std::string::npos;
        return n;
    }
    std::filesystem::path saved() { return std::filesystem::path(data_dir()) / "music_bk"; }
    taxi_test::DevServer server_;
};
}  // namespace

TEST_F(MusicTest, TheListPreviewsOneTrackAtATimeAndTheCloseButtonStopsIt) {
    open(server_.base_url());
    EXPECT_TRUE(host().panel_box.active());
    EXPECT_EQ(host().txt_box_title.text(), "Background music games");
    EXPECT_EQ(host().img_box_icon.picture(), game().icon_list_music_game);
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]->txt_name.text(), "City Lights");
    EXPECT_EQ(r[1]->txt_name.text(), "Night Drive");
    EXPECT_EQ(r[2]->txt_name.text(), "Morning Route");
    EXPECT_EQ(r[1]->s_id, "2");
    for (auto* row : r) EXPECT_EQ(row->img_icon_sel.picture(), game().icon_free_music_game);

    const auto own = player("Bramik_game");
    ASSERT_TRUE(own);
    r[0]->btn_play.click();
    settle();
    EXPECT_TRUE(own->playing());
    EXPECT_EQ(*own->audio(), track("track_city_lights.mp3"));
    EXPECT_EQ(r[0]->img_icon_music.picture(), game().icon_pause_music_game);
    // B: A's icon is back and A stops before B's download has even begun to arrive.
    r[1]->btn_play.click();
    EXPECT_FALSE(own->playing());
    EXPECT_EQ(r[0]->img_icon_music.picture(), game().icon_list_music_game);
    settle();
    EXPECT_TRUE(own->playing());
    EXPECT_EQ(*own->audio(), track("track_night_drive.mp3"));
    EXPECT_EQ(r[1]->img_icon_music.picture(), game().icon_pause_music_game);

    host().button_box_close.click();
    EXPECT_FALSE(own->playing());
    EXPECT_FALSE(host().panel_box.active());
    EXPECT_FALSE(std::filesystem::exists(saved()));
}

TEST_F(MusicTest, SelectingThePreviewedTrackSavesItsBytesWithoutASecondDownload) {
    open(server_.base_url());
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    r[1]->btn_play.click();
    settle();
    ASSERT_EQ(downloads("track_night_drive.mp3"), 1);
    r[1]->btn_select.click();  // no download: the list closes at once
    EXPECT_FALSE(host().Canvas_bramik.active());
    EXPECT_FALSE(player("Bramik_game")->playing());
    settle();
    EXPECT_EQ(downloads("track_night_drive.mp3"), 1);
    EXPECT_EQ(read_file(saved()), track("track_night_drive.mp3"));
}

TEST_F(MusicTest, SelectingWithoutPreviewDownloadsAndTheNextStartPlaysItFromAFolderWithHashAndBlank) {
    const std::string folder = data_dir() + "/my data#1";
    open(server_.base_url(), folder);
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    r[2]->btn_select.click();
    settle();
    EXPECT_FALSE(host().panel_box.active());
    const auto bytes = read_file(std::filesystem::path(folder) / "music_bk");
    EXPECT_EQ(bytes, track("track_morning_route.mp3"));
    EXPECT_EQ(downloads("track_morning_route.mp3"), 1);
    // Not started here: it plays at the next start, on the meter's own (repeating) player.
    ASSERT_TRUE(player("meter"));
    EXPECT_FALSE(player("meter")->playing());

    start([&](Options& o) {
        o.game = true;
        o.data_dir = folder;
    });
    settle();
    const auto meter = player("meter");
    ASSERT_TRUE(meter);
    EXPECT_TRUE(meter->playing());
    EXPECT_TRUE(meter->repeat());
    ASSERT_TRUE(meter->audio());
    EXPECT_EQ(*meter->audio(), bytes);
}

TEST_F(MusicTest, WithoutASavedTrackTheStartOnlyKeepsThePlayer) {
    start([](Options& o) { o.game = true; });
    settle();
    const auto meter = player("meter");
    ASSERT_TRUE(meter);
    EXPECT_FALSE(meter->playing());
    EXPECT_FALSE(meter->audio());
    EXPECT_EQ(game().sound_bk_game, std::static_pointer_cast<MusicPlayer>(meter));
}

TEST_F(MusicTest, ATrackOverTheDownloadLimitSaysSoAndALocalFileLinkIsRefused) {
    LoopbackServer server;
    server.serve("/big.mp3", std::string(Http::kMaxAnswerBytes + 1024, 'x'), "audio/mpeg");
    server.answer_action("list_music_game", R"([{"name":"Big","id":7,"link":")" + server.url("/big.mp3") +
                                                R"("},{"name":"Local","id":"8","link":"file:///etc/hostname"}])");
    open(server.base_url());
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]->s_id, "7");  // a number is read as its text
    r[0]->btn_play.click();
    settle();
    EXPECT_TRUE(host().panel_msg.active());
    EXPECT_NE(host().msg_txt.text().find("16 MiB"), std::string::npos) << host().msg_txt.text();
    EXPECT_FALSE(player("Bramik_game")->playing());
    // A server's link to one of the phone's own files reads nothing and saves nothing.
    r[1]->btn_select.click();
    settle();
    EXPECT_FALSE(std::filesystem::exists(saved()));
    server.stop();
}

// The window's player: Qt Multimedia decodes the server's MP3 bytes from memory and plays them.
TEST(QtMusic, ThePlayerDecodesAndPlaysTheBytesAndStops) {
    auto players = make_qt_music_players();
    const auto p = players->make("meter");
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(track("track_night_drive.mp3"));
    p->set_repeat(true);
    p->set_audio(bytes, "night drive");
    EXPECT_EQ(p->bytes(), bytes->size());
    EXPECT_FALSE(p->playing());
    p->play();
    QElapsedTimer t;
    t.start();
    while (!p->playing() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(p->playing());
    p->stop();
    EXPECT_FALSE(p->playing());
    // Bytes that are no audio: it does not play (and the log says why).
    p->set_audio(std::make_shared<const std::vector<std::uint8_t>>(4096, std::uint8_t{0x5a}), "noise");
    p->play();
    t.restart();
    while (t.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(p->playing());
    // Nothing held: play does nothing.
    p->set_audio(nullptr, "");
    p->play();
    EXPECT_FALSE(p->playing());
}
