#pragma once
// A row of the framework's lists: an app of the maker (kind 0), a photo of the library (1) or a
// language (2). Made with its row item from the host's row template and destroyed with it.
#include <cstdint>
#include <string>

#include "platform/binder.h"
#include "platform/ui/widgets.h"

class Binder;
class Bramik;
class Bramik_lang;
class Bramik_share;

class Bramik_item_app {
public:
    // Binds the row's elements and the components its tap reaches (Binder::rows).
    void bind(Binder& row);

    Text txt_name;
    ImageElement img_icon;
    std::string link;
    std::string link_bramik_app;
    std::int32_t index = 0;
    std::int32_t type = 0;
    Element btn_delete, btn_share, btn_link, btn_download;
    std::string s_data;
    ImageElement img_bg;  // the row's own background

    // The row's tap, by kind.
    void click();
    // An app row's buttons: its page on the maker's site opened, or shared (the list box closes first).
    void go_link_bramik_app();
    void share_link_bramik_app();

    static constexpr std::int32_t kApp = 0, kPicture = 1, kLanguage = 2;

protected:
    // What every entry binds, whatever it shows: its icon and the components its taps reach.
    void bind_entry(Binder& row);

private:
    Bound<Bramik> host_;
    Bound<Bramik_lang> lang_;
    Bound<Bramik_share> share_;
};

// An entry of the exit prompt's strip of apps: an app row that shows only its icon, so its template
// holds no name, background or buttons of its own.
class Bramik_item_app_entry : public Bramik_item_app {
public:
    void bind(Binder& row) { bind_entry(row); }
};
