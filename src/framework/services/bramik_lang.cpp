#include "framework/services/bramik_lang.h"

#include "framework/core/bramik.h"
#include "platform/binder.h"

void Bramik_lang::bind(Binder& b) {
    const auto canvas = b.get<Panel>("Canvas_bramik");
    for (auto& [k, text] : b.texts_with("langKey")) {
        if (canvas && text.inside(canvas)) {
            key.push_back(k);
            emp_val.push_back(text);
        } else {
            app_texts.key.push_back(k);
            app_texts.emp.push_back(text);
        }
    }
}

void Bramik_lang::load_lang(Bramik& host) {
    cr = &host;
    s_lang_name = prefs_.get_string("lang_name", "English");
    load_lang_emp();
}

void Bramik_lang::load_lang_emp() {
    // A key with no stored text, or an empty one, leaves the element's text as it is.
    auto apply = [this](const std::vector<std::string>& keys, const std::vector<Text>& elements) {
        for (size_t i = 0; i < elements.size() && i < keys.size(); ++i) {
            const std::string* s = prefs_.find_string(keys[i]);
            if (s && !s->empty()) elements[i].set_text(*s);
        }
    };
    apply(key, emp_val);
    if (cr && cr->emp_show_lang) apply(cr->emp_show_lang->key, cr->emp_show_lang->emp);
}
