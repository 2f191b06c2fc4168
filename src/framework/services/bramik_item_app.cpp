#include "framework/services/bramik_item_app.h"

#include "framework/core/bramik.h"
#include "framework/core/bramik_links.h"
#include "framework/services/bramik_lang.h"
#include "framework/services/bramik_share.h"
#include "platform/binder.h"
#include "platform/culture.h"

void Bramik_item_app::bind_entry(Binder& row) {
    img_icon = row.get<ImageElement>("img_icon");
    host_ = row.component<Bramik>("Bramik", "Bramik_item_app");
    lang_ = row.component<Bramik_lang>("Bramik", "Bramik_item_app");
    share_ = row.component<Bramik_share>("Bramik", "Bramik_item_app");
}

void Bramik_item_app::bind(Binder& row) {
    bind_entry(row);
    txt_name = row.get<Text>("txt_name");
    btn_delete = row.opt<Element>("btn_delete");  // the photo library's rows only
    btn_share = row.get<Button>("btn_share");
    btn_link = row.get<Button>("btn_link");
    btn_download = row.get<Button>("btn_download");
    img_bg = row.get<ImageElement>("img_bg");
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

void Bramik_item_app::go_link_bramik_app() {
    if (host_ && !link_bramik_app.empty()) open_tapped_link(*host_, link_bramik_app, "Bramik_item_app");
}

void Bramik_item_app::share_link_bramik_app() {
    if (!host_ || !share_) return;
    // Copied first: the share panel is this row's to open, whatever closing the list box does to it.
    const std::string page = link_bramik_app;
    Bramik_share& share = *share_;
    const std::string tip = tr_text(host_->services().prefs, "share_tip",
                                    "Choose the platform below to share this great app with your friends or others");
    host_->hide_box();
    share.show_share(page, tip);
}
