#pragma once
// The language-pack manager: puts the stored pack's texts into the screen texts bound to it.
#include <string>
#include <vector>

#include "framework/services/bramik_lang_show.h"
#include "platform/frame_loop.h"
#include "platform/prefs.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/widgets.h"

class Bramik;

class Bramik_lang : public Component {
public:
    Bramik_lang(Services& services, SceneObject& /*self*/) : Component(&services.loop), prefs_(services.prefs) {}
    // Screen texts that follow the language pack carry their key in the scene (langKey): the overlay's
    // belong to the framework, the rest to the app.
    void bind(Binder& b) override;

    PictureRef icon;
    ImageElement img_icon_lang_login;
    Bramik* cr = nullptr;
    std::string s_lang_name;
    std::vector<std::string> key;  // keys of the framework's own screen texts
    std::vector<Text> emp_val;     // those texts, parallel to key
    Bramik_lang_show app_texts;    // the app's own texts, shown to the host as its emp_show_lang

    void load_lang(Bramik& host);
    void load_lang_emp();
    const std::string& get_name_lang() const { return s_lang_name; }

private:
    Prefs& prefs_;
};
