/*
 * Ties one list row's widgets to its object and forwards each click with the row itself, so the
 * game reads the row's address and position as they stand at the click.
 */
#include "framework/device/bramik_music_item.h"

#include "framework/device/bramik_game.h"

void Bramik_item_music::bind(Binder& row) {
    item = row.root();
    img_icon_music = row.get<ImageElement>("img_icon_music");
    img_icon_sel = row.get<ImageElement>("img_icon_sel");
    txt_name = row.get<Text>("txt_name");
    btn_play = row.get<Button>("play_music");
    btn_select = row.get<Button>("select_music");
    game_ = row.component<Bramik_game>("Bramik", "Bramik_item_music");
    btn_play.on_click(*this, [this] { play_music(); });
    btn_select.on_click(*this, [this] { select_music(); });
}

void Bramik_item_music::play_music() {
    // With no game bound, the click does nothing.
    if (game_) game_->play_item_music_background_game(*this);
}

void Bramik_item_music::select_music() {
    if (game_) game_->select_item_music_background_game(*this);
}
