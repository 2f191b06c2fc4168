#include "framework/services/bramik_item_app.h"

#include "framework/core/bramik.h"
#include "framework/services/bramik_lang.h"
#include "platform/scene_object.h"

Bramik_item_app::Bramik_item_app(const Element& row)
    : txt_name(row.find("txt_name")),
      img_icon(row.find("img_icon")),
      btn_delete(row.find("btn_delete")),
      btn_share(row.find("btn_share")),
      btn_link(row.find("btn_link")),
      btn_download(row.find("btn_download")),
      img_bg(row.find("img_bg")) {}

void Bramik_item_app::click() {
    if (type == kLanguage) {
        if (auto* lang = SceneObject::find_component<Bramik_lang>("Bramik"))
            lang->load_data_lang(s_data, txt_name.text(), img_icon.picture());
    } else if (type == kApp) {
        if (auto* host = SceneObject::find_component<Bramik>("Bramik"); host && !link.empty())
            host->open_link(link);
    }
    // Picture rows belong to the photo library, which hands them to the camera component.
}
