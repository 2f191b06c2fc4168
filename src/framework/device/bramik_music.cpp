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
    list_music.clear();
    item_music_temp = -1;  // this list's rows are new
    music_opening_ = b.box_opening();
    const std::optional<json::Value> list = json::parse(s_data, "Music list");
    if (list && list->is_array())  // anything else leaves the box empty
        for (const json::Value& track : *list)
            if (track.is_object())
                list_music.push_back({json::member_text_or_empty(track, "name"), json::member_text_or_empty(track, "id"),
                                      json::member_text_or_empty(track, "link")});
    b.show_box_rows(static_cast<int>(list_music.size()), item_music.tmpl(),
                    ActionRowMade(*this, [this](const Element& item) {
                        Bramik_item_music* row = item_music.attach(item);
                        if (!row) return;
                        // Both of the row's buttons, so a pad previews and chooses as a finger does.
                        add_button_framework_gamepad(row->btn_play);
                        add_button_framework_gamepad(row->btn_select);
                    }),
                    ActionRowFill(*this, [this](const Element& item, int position) { fill_music_row(item, position); }));
}

void Bramik_game::fill_music_row(const Element& item, int position) {
    Bramik_item_music* row = row_of<Bramik_item_music>(item);
    if (!row || position < 0 || static_cast<std::size_t>(position) >= list_music.size()) return;
    const Track& t = list_music[static_cast<std::size_t>(position)];
    row->position = position;
    row->txt_name.set_text(t.name);
    row->s_id = t.id;
    row->s_link = t.link;
    const bool playing = position == item_music_temp && sound_bk_game && sound_bk_game->playing();
    row->img_icon_music.set_picture(playing ? icon_pause_music_game : icon_list_music_game);
    row->img_icon_sel.set_picture(icon_free_music_game);
}

bool Bramik_game::previewed(const Bramik_item_music& row) const {
    return item_music_temp >= 0 && row.position == item_music_temp && bramik && bramik->box_opening() == music_opening_;
}

Bramik_item_music* Bramik_game::previewed_row() const {
    if (item_music_temp < 0 || !bramik || bramik->box_opening() != music_opening_) return nullptr;
    for (const auto& [item, position] : bramik->box_rows().rows())
        if (position == item_music_temp) return row_of<Bramik_item_music>(item);
    return nullptr;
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
    if (item_music_temp >= 0 && bramik->box_opening() == music_opening_) {
        if (Bramik_item_music* last = previewed_row()) last->img_icon_music.set_picture(icon_list_music_game);
        if (sound_bk_game) sound_bk_game->stop();
    }
    item_music_temp = row.position;
    // The bytes of an earlier preview belong to another row: a failed download must not leave them to
    // be saved as this one's.
    data_music_temp.reset();
    if (!may_download(row.s_link)) return;
    bramik->get_mp3(row.s_link, ActionAudio(*this, [this](const HttpRequest& r) { act_play_music(r); }));
}

void Bramik_game::act_play_music(const HttpRequest& request) {
    Bramik_item_music* row = previewed_row();
    if (row) row->img_icon_music.set_picture(icon_pause_music_game);
    data_music_temp = bytes_of(request);
    if (!sound_bk_game) return;
    const bool known = item_music_temp >= 0 && static_cast<std::size_t>(item_music_temp) < list_music.size();
    sound_bk_game->set_audio(data_music_temp, known ? list_music[static_cast<std::size_t>(item_music_temp)].link : "preview");
    sound_bk_game->play();
}

void Bramik_game::select_item_music_background_game(Bramik_item_music& row) {
    if (!bramik) return;
    if (previewed(row) && data_music_temp) {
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
