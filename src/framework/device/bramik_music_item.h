#pragma once
// One row of the background-music list: the track's name, its play (preview) and selection icons, and
// its id and address as the server sent them. Its two buttons go to the game services.
#include <string>

#include "platform/binder.h"
#include "platform/lifetime.h"
#include "platform/ui/widgets.h"

class Bramik_game;

class Bramik_item_music : public Lifetime {
public:
    void bind(Binder& row);

    ImageElement img_icon_music;
    ImageElement img_icon_sel;
    Text txt_name;
    std::string s_id;
    std::string s_link;
    Button btn_play, btn_select;
    Element item;      // the row itself
    int position = -1;  // its place in the list it shows now

    void play_music();
    void select_music();

private:
    Bound<Bramik_game> game_;
};
