#include "framework/services/bramik_lang.h"

#include <nlohmann/json.hpp>

#include "framework/device/bramik_game.h"
#include "framework/services/bramik_item_app.h"
#include "platform/binder.h"
#include "platform/log.h"
#include "platform/culture.h"
#include "platform/ui/container.h"
#include "platform/ui/layout.h"

namespace {
using Json = nlohmann::ordered_json;

Json parse(const std::string& text) { return Json::parse(text, nullptr, false); }

// A value's text form: a text as it is, an integer as its plain digits, other values as JSON.
std::string text_of(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null() || v.is_discarded()) return {};
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string member(const Json& obj, const char* name) {
    auto it = obj.find(name);
    return it == obj.end() ? std::string() : text_of(*it);
}
}  // namespace

Bramik_lang::Bramik_lang(Services& services, SceneObject& /*self*/)
    : Component(&services.loop), services_(services), prefs_(services.prefs) {}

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
    app_texts.List_img_change_icon_lang = b.all<ImageElement>("img_change_icon_lang");
    img_icon_lang_login = b.opt<ImageElement>("img_icon_lang_login");  // on the login panel, when built
    icon = asset_picture("icon_lang");
    scene_root = b.root();
}

void Bramik_lang::remember_defaults() {
    if (defaults_taken_) return;
    defaults_taken_ = true;
    for (const auto& t : emp_val) default_val_.push_back(t.text());
    if (cr && cr->emp_show_lang) {
        for (const auto& t : cr->emp_show_lang->emp) default_show_.push_back(t.text());
        for (const auto& i : cr->emp_show_lang->List_img_change_icon_lang) default_icons_.emplace_back(i.picture(), i.color());
    }
    default_icons_.emplace_back(img_icon_lang_login.picture(), img_icon_lang_login.color());
}

void Bramik_lang::load_lang(Bramik& bramik) {
    cr = &bramik;
    remember_defaults();
    load_icon_lang();
    s_lang_name = prefs_.get_string("lang_name", "English");
    load_lang_emp();
    apply_direction(prefs_.get_string("lang", "en"));
}

void Bramik_lang::load_icon_lang() {
    if (!cr) return;
    cr->load_file_img("lang_icon", img_icon_lang_login);
    if (cr->emp_show_lang)
        for (const auto& img : cr->emp_show_lang->List_img_change_icon_lang) cr->load_file_img("lang_icon", img);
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
    act_after_texts_change.invoke();
}

void Bramik_lang::restore_default_texts() {
    for (size_t i = 0; i < emp_val.size() && i < default_val_.size(); ++i) emp_val[i].set_text(default_val_[i]);
    if (cr && cr->emp_show_lang) {
        const auto& show = *cr->emp_show_lang;
        for (size_t i = 0; i < show.emp.size() && i < default_show_.size(); ++i) show.emp[i].set_text(default_show_[i]);
    }
    restore_default_icons();
    s_lang_name = "English";
    apply_direction("en");
    act_after_texts_change.invoke();
}

void Bramik_lang::restore_default_icons() {
    std::vector<ImageElement> images;
    if (cr && cr->emp_show_lang) images = cr->emp_show_lang->List_img_change_icon_lang;
    images.push_back(img_icon_lang_login);
    for (size_t i = 0; i < images.size() && i < default_icons_.size(); ++i) {
        images[i].set_picture(default_icons_[i].first);
        images[i].set_color(default_icons_[i].second);
    }
}

void Bramik_lang::apply_direction(const std::string& lang_key) {
    set_right_to_left(scene_root, right_to_left_language(lang_key));
}

void Bramik_lang::show_list_lang() {
    if (!cr) return;
    cr->send(cr->frm_act("list_country"), ActionText(*this, [this](const std::string& data) { act_list_lang(data); }));
}

void Bramik_lang::show_list_lang(ActionText fnc_after_sel_lang) {
    show_list_lang();
    act_after_selecting_lang = std::move(fnc_after_sel_lang);
}

void Bramik_lang::act_list_lang(const std::string& data) {
    const Json list = parse(data);
    if (!list.is_array() || !cr) return;
    Bramik& b = *cr;
    b.show_list_box_no_close(tr_text(prefs_, "sel_lang_app", "Choose your language and country"), icon);
    Bramik_game* game = b.type_app == TypeApp::Game ? SceneObject::find_component<Bramik_game>("Bramik") : nullptr;
    if (game) game->set_gamepad_in_framework(true);
    for (const Json& record : list) {
        if (!record.is_object()) continue;  // not a language record: no row for it
        const Element item = b.area_body_box.add(b.item_app);
        Bramik_item_app* row = attach_row(item, std::make_unique<Bramik_item_app>(item));
        if (!row) break;
        row->txt_name.set_text(member(record, "name"));
        row->type = Bramik_item_app::kLanguage;
        row->s_data = member(record, "key");
        row->btn_share.set_active(false);
        row->btn_link.set_active(false);
        row->btn_download.set_active(false);
        if (member(record, "sel") == "1") row->img_bg.set_color(Color::from_bytes(b.color_highlight));
        Button(item).on_click(*this, [row] { row->click(); });
        b.get_img(member(record, "icon"), row->img_icon);
    }
    b.scrollbar_box_list_go_top();
}

void Bramik_lang::load_data_lang(const std::string& s_data, const std::string& lang_name, PictureRef picture) {
    if (!cr) return;
    icon_lang_temp = std::move(picture);
    // A picture of the app's own (the row template's placeholder) means the row's icon had not
    // arrived: there is no icon of that language to keep.
    if (icon_lang_temp && !icon_lang_temp->name().empty()) icon_lang_temp = nullptr;
    s_lang_name_temp = lang_name;
    Form f = cr->frm_act("download_lang");
    f.add("key", s_data);
    cr->send(std::move(f), ActionText(*this, [this](const std::string& data) { act_load_data_lang(data); }));
}

void Bramik_lang::act_load_data_lang(const std::string& data) {
    const Json answer = parse(data);
    if (!answer.is_object() || !cr) return;
    const std::string lang_key = member(answer, "key");
    {
        Prefs::Transaction tx(prefs_);
        auto r = prefs_.set_string("lang", lang_key);
        if (r) r = prefs_.set_string("lang_name", s_lang_name_temp);
        if (r) r = tx.commit();
        if (!r) {
            log_line("Language: the choice could not be stored: " + r.error());
            return;
        }
    }
    // The app's pack after the framework's: on a key in both, the app's text wins. A pack that is not
    // a JSON object ends the handling here, keeping what was written before it.
    const std::string framework = member(answer, "lang_framework");
    if (!framework.empty() && !save_data_lang(framework)) return;
    const std::string app = member(answer, "lang_app");
    if (!app.empty() && !save_data_lang(app)) return;
    if (icon_lang_temp) {
        cr->save_file("lang_icon", icon_lang_temp->image().encode_png());
        load_icon_lang();
    } else {
        // The row had no icon: the old language's must not stay, on disk or on screen.
        cr->delete_file("lang_icon");
        restore_default_icons();
    }
    cr->hide_box();
    s_lang_name = s_lang_name_temp;
    apply_direction(lang_key);
    if (act_after_selecting_lang) {
        auto callback = std::move(act_after_selecting_lang);
        act_after_selecting_lang = ActionText(*this, [this](const std::string& s) { none_func(s); });
        callback(data);
    }
}

bool Bramik_lang::is_pack_text_name(const std::string& name) const {
    if (name.empty() || name == "lang" || name == "lang_name") return false;
    // Every text of a pack is a text: a stored number is data of the app's.
    if (const auto v = prefs_.find(name); v && !std::holds_alternative<std::string>(*v)) return false;
    return !(is_app_data_key && is_app_data_key(name));
}

bool Bramik_lang::save_data_lang(const std::string& s_data_lang_app) {
    const Json pack = parse(s_data_lang_app);
    if (!pack.is_object()) {
        log_line("Language pack: not a JSON object; nothing more of it is applied");
        return false;
    }
    {
        // One transaction for the whole pack: all of its texts land, or none.
        Prefs::Transaction tx(prefs_);
        for (const auto& [name, value] : pack.items()) {
            if (!is_pack_text_name(name)) {
                log_line("Language pack: \"" + name + "\" is kept data, not a text of the pack; left as it is");
                continue;
            }
            if (auto r = prefs_.set_string(name, text_of(value)); !r) {
                log_line("Language pack: not stored: " + r.error());
                return false;
            }
        }
        if (auto r = tx.commit(); !r) {
            log_line("Language pack: not stored: " + r.error());
            return false;
        }
    }
    load_lang_emp();
    return true;
}

void Bramik_lang::dowwnload_lang_by_key(const std::string& s_key_lang) {
    if (!cr) return;
    Form f = cr->frm_act("dowwnload_lang_by_key");
    f.add("key", s_key_lang);
    s_key_lang_temp_ = s_key_lang;
    cr->send_hide(std::move(f), ActionText(*this, [this](const std::string& data) { act_dowwnload_lang_by_key(data); }));
}

void Bramik_lang::act_dowwnload_lang_by_key(const std::string& s_data_lang) {
    const Json answer = parse(s_data_lang);
    if (!answer.is_object() || !cr) return;
    s_lang_name = member(answer, "lang_key");
    const std::string framework = member(answer, "lang_framework");
    if (!framework.empty() && !save_data_lang(framework)) return;
    const std::string app = member(answer, "lang_app");
    if (!app.empty() && !save_data_lang(app)) return;
    apply_direction(s_key_lang_temp_);  // the texts are now in that language
    cr->get_img(member(answer, "lang_icon"),
                ActionImage(*this, [this](const std::optional<Image>& img) { act_download_img_lang(img); }));
}

void Bramik_lang::act_download_img_lang(const std::optional<Image>& tex) {
    if (!tex || !cr) return;  // no picture: the stored icon stays
    cr->save_file("lang_icon", tex->encode_png());
    load_icon_lang();
}

void Bramik_lang::none_func(const std::string& /*s_data*/) {}
