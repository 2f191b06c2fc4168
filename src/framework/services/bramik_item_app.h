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

    static constexpr std::int32_t kApp = 0, kPicture = 1, kLanguage = 2;

private:
    Bound<Bramik> host_;
    Bound<Bramik_lang> lang_;
};
