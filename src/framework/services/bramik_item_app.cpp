#include "framework/services/bramik_item_app.h"

#include "framework/core/bramik.h"
#include "framework/core/bramik_links.h"
#include "framework/services/bramik_lang.h"
#include "platform/binder.h"

void Bramik_item_app::bind(Binder& row) {
    txt_name = row.get<Text>("txt_name");
    img_icon = row.get<ImageElement>("img_icon");
    btn_delete = row.opt<Element>("btn_delete");  // the photo library's rows only
    btn_share = row.get<Button>("btn_share");
    btn_link = row.get<Button>("btn_link");
    btn_download = row.get<Button>("btn_download");
    img_bg = row.get<ImageElement>("img_bg");
    host_ = row.component<Bramik>("Bramik", "Bramik_item_app");
    lang_ = row.component<Bramik_lang>("Bramik", "Bramik_item_app");
}

void Bramik_item_app::click() {
    if (type == kLanguage) {
        if (lang_) lang_->load_data_lang(s_data, txt_name.text(), img_icon.picture());
    } else if (type == kApp) {
        // The link comes from the server: it goes through the outside-link opener.
        if (host_ && !link.empty()) open_tapped_link(*host_, link, "Bramik_item_app");
    }
    // Picture rows belong to the photo library, which hands them to the camera component.
}
