#pragma once
// The language-pack manager: puts the stored pack's texts into the screen texts bound to it.
#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/prefs.h"
#include "platform/ui/widgets.h"

class Bramik;

class Bramik_lang : public Component {
public:
    Bramik_lang(FrameLoop& loop, Prefs& prefs) : Component(&loop), prefs_(prefs) {}

    PictureRef icon;
    ImageElement img_icon_lang_login;
    Bramik* cr = nullptr;
    std::string s_lang_name;
    std::vector<std::string> key;  // keys of the framework's own screen texts
    std::vector<Text> emp_val;     // those texts, parallel to key

    void load_lang(Bramik& host);
    void load_lang_emp();
    const std::string& get_name_lang() const { return s_lang_name; }

private:
    Prefs& prefs_;
};
