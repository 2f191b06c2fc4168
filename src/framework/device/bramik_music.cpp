// The game services' background music: the server's list of tracks in the list box, a preview of a
// track, the choice saved as the file "music_bk", and that file played on the game's player at start.
#include "framework/device/bramik_game.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/url.h"

namespace {
AudioBytes bytes_of(const HttpRequest& request) {
    const std::string& t = request.text();
    return std::make_shared<const std::vector<std::uint8_t>>(t.begin(), t.end());
}

bool web_address(const std::string& link) {
    const auto lower_prefix = [&](std::string_view p) {
        if (link.size() < p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(link[i])) != p[i]) return false;
        return true;
    };
    return lower_prefix("http://") || lower_prefix("https://");
}
}  // namespace

void Bramik_game::show_list_music_game() {
    if (!bramik) return;
    bramik->send(bramik->frm_act("list_music_game"),
                 ActionText(*this, [this](const std::string& s_data) { act_show_list_music_game(s_data); }));
}

void Bramik_game::act_show_list_music_game(const std::string& s_data) {
    if (!bramik) return;
    Bramik& b = *bramik;
    sound_bk_game = own_player_;
    // Shown as it is: the list's title is no text of the language packs.
    b.show_list_box("Background music games", icon_list_music_game, Action(*this, [this] { act_close_list_music(); }));
    b.set_gamepad_in_framework(true);
    const std::optional<json::Value> list = json::parse(s_data, "Music list");
    if (!list || !list->is_array()) return;  // the box stays empty
    for (const json::Value& track : *list) {
        if (!track.is_object()) continue;
        Bramik_item_music* row = item_music.add(b.area_body_box);
        if (!row) break;
        row->txt_name.set_text(json::member_text_or_empty(track, "name"));
        row->s_id = json::member_text_or_empty(track, "id");
        row->s_link = json::member_text_or_empty(track, "link");
        row->img_icon_music.set_picture(icon_list_music_game);
        row->img_icon_sel.set_picture(icon_free_music_game);
        // Both of the row's buttons, so a pad previews and chooses as a finger does.
        add_button_framework_gamepad(row->btn_play);
        add_button_framework_gamepad(row->btn_select);
    }
}

void Bramik_game::act_close_list_music() {
    if (sound_bk_game) sound_bk_game->stop();
}

bool Bramik_game::may_download(const std::string& link) {
    // The address comes from the server: only the web, never a file of the phone's own.
    if (web_address(link)) return true;
    log_line("Music: the track's address is no web address, so nothing is downloaded: " + link);
    return false;
}

void Bramik_game::play_item_music_background_game(Bramik_item_music& row) {
    if (!bramik) return;
    if (Bramik_item_music* last = row_of<Bramik_item_music>(item_music_temp)) {
        last->img_icon_music.set_picture(icon_list_music_game);
        if (sound_bk_game) sound_bk_game->stop();
    }
    item_music_temp = row.item;
    // The bytes of an earlier preview belong to another row: a failed download must not leave them to
    // be saved as this one's.
    data_music_temp.reset();
    if (!may_download(row.s_link)) return;
    bramik->get_mp3(row.s_link, ActionAudio(*this, [this](const HttpRequest& r) { act_play_music(r); }));
}

void Bramik_game::act_play_music(const HttpRequest& request) {
    Bramik_item_music* row = row_of<Bramik_item_music>(item_music_temp);
    if (row) row->img_icon_music.set_picture(icon_pause_music_game);
    data_music_temp = bytes_of(request);
    if (!sound_bk_game) return;
    sound_bk_game->set_audio(data_music_temp, row ? row->s_link : std::string("preview"));
    sound_bk_game->play();
}

void Bramik_game::select_item_music_background_game(Bramik_item_music& row) {
    if (!bramik) return;
    if (row.item.valid() && row.item == item_music_temp && data_music_temp) {
        bramik->save_file("music_bk", *data_music_temp);
        if (sound_bk_game) sound_bk_game->stop();
        bramik->close();
        return;
    }
    if (!may_download(row.s_link)) return;
    bramik->get_mp3(row.s_link, ActionAudio(*this, [this](const HttpRequest& r) { download_and_set_bk_music(r); }));
}

void Bramik_game::download_and_set_bk_music(const HttpRequest& request) {
    if (!bramik) return;
    const std::string& t = request.text();
    bramik->save_file("music_bk", std::vector<std::uint8_t>(t.begin(), t.end()));
    if (sound_bk_game) sound_bk_game->stop();
    bramik->close();
}

void Bramik_game::load_bk_music(std::shared_ptr<MusicPlayer> audio_bk_music) {
    sound_bk_game = std::move(audio_bk_music);
    if (!bramik || !bramik->check_file_exist("music_bk")) return;
    // A local-file URL, each byte of the path that is not plain percent-encoded: a folder named
    // "my data#1" is read as itself, not cut at the "#".
    const std::string path = (services_.files.folder() / "music_bk").string();
    start(downloadAudio("file://" + percent_encode(path, "/")));
}

Routine Bramik_game::downloadAudio(std::string url_audio) {
    // The request lives in this frame: a stopped routine releases it too.
    const std::unique_ptr<HttpRequest> request = services_.http.get(url_audio);
    co_await finished(*request);
    if (!request->succeeded()) {
        log_line("Music: the saved track cannot be read: " + request->error());
        co_return;
    }
    if (!sound_bk_game) co_return;
    sound_bk_game->set_audio(bytes_of(*request), url_audio);
    sound_bk_game->play();
}
