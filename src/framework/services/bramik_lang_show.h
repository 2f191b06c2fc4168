#pragma once
// A group of the app's own screen texts that follow the language pack: element i shows key i; and the
// images that show the current language's icon.
#include <string>
#include <vector>

#include "platform/ui/widgets.h"

struct Bramik_lang_show {
    std::vector<std::string> key;
    std::vector<Text> emp;
    std::vector<ImageElement> List_img_change_icon_lang;
};
