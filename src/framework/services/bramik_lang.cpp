#include "framework/services/bramik_lang.h"

#include "framework/services/bramik_item_app.h"
#include "platform/binder.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/culture.h"
#include "platform/ui/container.h"
#include "platform/ui/layout.h"

#include <utility>

namespace {
// A name from the server as a log line shows it: a hostile one may be a megabyte long.
std::string shown_name(const std::string& name) {
    constexpr std::size_t kShown = 80;
    if (name.size() <= kShown) return name;
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    return name.substr(0, cut) + "…";
}

// A pack member of the answer: a text holding the pack, or nothing (missing, null or empty) for no
// pack. Anything else means the answer is not a language pack answer.
std::optional<std::string> pack_member(const json::Value& answer, const char* name) {
    const json::Value* m = json::member(answer, name);
    if (!m || m->is_null()) return std::string();
    if (m->is_string()) return m->get<std::string>();
    log_line(std::string("Language pack: \"") + name + "\" is not a text; the language is not changed");
    return std::nullopt;
}
}  // namespace

Bramik_lang::Bramik_lang(Services& services, SceneObject& /*self*/)
    : Component(&services.loop), services_(services), prefs_(services.prefs) {}

void Bramik_lang::bind(Binder& b) {
    b.own_keys(prefs_.owners(), "Bramik_lang", {{"lang"}, {"lang_name"}});
    canvas_ = b.get<Panel>("Canvas_bramik");
    take_texts(b, false);
    icon = asset_picture("icon_lang");
    scene_root = b.root();
    cr = b.component<Bramik>("Bramik", "Bramik_lang");
    rows_item_app_ = b.rows<Bramik_item_app>("item_app");
    // A panel made later (on its first showing) follows the language in force from then on.
    b.each_lazy(*this, [this](Binder& panel) { take_texts(panel, true); });
    if (!cr) return;
    cr->register_start(Start_stage::services, Action(*this, [this] { load_lang(*cr); }));
    // Texts already on screen go back to English with the pack gone.
    cr->event_after_delete_all_data.add(*this, [this] { restore_default_texts(); });
}

void Bramik_lang::take_texts(Binder& b, bool later) {
    const std::size_t framework_from = emp_val.size(), app_from = app_texts.emp.size();
    const std::size_t icons_from = app_texts.List_img_change_icon_lang.size();
    for (auto& [k, text] : b.texts_with("langKey")) {
        if (canvas_ && text.inside(canvas_)) {
            key.push_back(k);
            emp_val.push_back(text);
        } else {
            app_texts.key.push_back(k);
            app_texts.emp.push_back(text);
        }
    }
    for (const ImageElement& i : b.all<ImageElement>("img_change_icon_lang")) app_texts.List_img_change_icon_lang.push_back(i);
    // On the login panel, when it is made.
    const auto login = b.opt<ImageElement>("img_icon_lang_login");
    if (login) img_icon_lang_login = login;
    if (!later || !defaults_taken_) return;
    // A panel made after the language was loaded: its English texts are its defaults, and it shows the
    // language in force now.
    for (std::size_t i = framework_from; i < emp_val.size(); ++i) default_val_.push_back(emp_val[i].text());
    for (std::size_t i = app_from; i < app_texts.emp.size(); ++i) default_show_.push_back(app_texts.emp[i].text());
    for (std::size_t i = icons_from; i < app_texts.List_img_change_icon_lang.size(); ++i) {
        const ImageElement& img = app_texts.List_img_change_icon_lang[i];
        default_icons_.emplace_back(img.picture(), img.color());
        if (cr && has_lang_icon_) cr->load_file_img("lang_icon", img);
    }
    if (login) {
        default_login_icon_ = {img_icon_lang_login.picture(), img_icon_lang_login.color()};
        if (cr && has_lang_icon_) cr->load_file_img("lang_icon", img_icon_lang_login);
    }
    apply_texts(key, emp_val, framework_from);
    apply_texts(app_texts.key, app_texts.emp, app_from);
}

void Bramik_lang::remember_defaults() {
    if (defaults_taken_) return;
    defaults_taken_ = true;
    for (const auto& t : emp_val) default_val_.push_back(t.text());
    for (const auto& t : app_texts.emp) default_show_.push_back(t.text());
    for (const auto& i : app_texts.List_img_change_icon_lang) default_icons_.emplace_back(i.picture(), i.color());
    default_login_icon_ = {img_icon_lang_login.picture(), img_icon_lang_login.color()};
}

void Bramik_lang::load_lang(Bramik& bramik) {
    cr = Bound<Bramik>(&bramik);
    remember_defaults();
    load_icon_lang();
    s_lang_name = prefs_.get_string("lang_name", "English");
    load_lang_emp();
    apply_direction(prefs_.get_string("lang", "en"));
}

void Bramik_lang::load_icon_lang() {
    if (!cr) return;
    has_lang_icon_ = true;
    cr->load_file_img("lang_icon", img_icon_lang_login);
    for (const auto& img : app_texts.List_img_change_icon_lang) cr->load_file_img("lang_icon", img);
}

void Bramik_lang::apply_texts(const std::vector<std::string>& keys, const std::vector<Text>& elements, std::size_t from) {
    // A key with no stored text, or an empty one, leaves the element's text as it is.
    for (size_t i = from; i < elements.size() && i < keys.size(); ++i) {
        const std::string* s = prefs_.find_string(keys[i]);
        if (s && !s->empty()) elements[i].set_text(*s);
    }
}

void Bramik_lang::load_lang_emp() {
    apply_texts(key, emp_val, 0);
    apply_texts(app_texts.key, app_texts.emp, 0);
    act_after_texts_change.invoke();
}

void Bramik_lang::restore_default_texts() {
    for (size_t i = 0; i < emp_val.size() && i < default_val_.size(); ++i) emp_val[i].set_text(default_val_[i]);
    for (size_t i = 0; i < app_texts.emp.size() && i < default_show_.size(); ++i) app_texts.emp[i].set_text(default_show_[i]);
    restore_default_icons();
    s_lang_name = "English";
    apply_direction("en");
    act_after_texts_change.invoke();
}

void Bramik_lang::restore_default_icons() {
    has_lang_icon_ = false;
    const std::vector<ImageElement>& images = app_texts.List_img_change_icon_lang;
    for (size_t i = 0; i < images.size() && i < default_icons_.size(); ++i) {
        images[i].set_picture(default_icons_[i].first);
        images[i].set_color(default_icons_[i].second);
    }
    if (defaults_taken_) {
        img_icon_lang_login.set_picture(default_login_icon_.first);
        img_icon_lang_login.set_color(default_login_icon_.second);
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
    const std::optional<json::Value> list = json::parse(data, "Language list");
    if (!list || !list->is_array() || !cr) return;
    Bramik& b = *cr;
    // With a close button: an in-car unit without a back key must not be held in the list.
    b.show_list_box(tr_text(prefs_, "sel_lang_app", "Choose your language and country"), icon);
    b.set_gamepad_in_framework(true);
    listed_.clear();
    // Rows that share an icon's address wait for one download of it, in the order first met.
    icons_.clear();
    for (const json::Value& record : *list) {
        if (!record.is_object()) continue;  // not a language record: no row for it
        if (listed_.size() == kMaxRows) break;
        const std::size_t icon_at = icons_.add(json::member_text_or_empty(record, "icon"));
        listed_.push_back({json::member_text_or_empty(record, "name"), json::member_text_or_empty(record, "key"),
                           json::member_text(record, "sel") == "1", icon_at});
    }
    const std::uint64_t opening = b.box_opening();
    b.show_box_rows(static_cast<int>(listed_.size()), rows_item_app_.tmpl(),
                    ActionRowMade(*this, [this](const Element& item) {
                        Bramik_item_app* row = rows_item_app_.attach(item);
                        if (!row) return;
                        if (icons_.take_placeholder(row->img_icon)) row_bg_color_ = row->img_bg.color();
                        row->type = Bramik_item_app::kLanguage;
                        row->btn_share.set_active(false);
                        row->btn_link.set_active(false);
                        row->btn_download.set_active(false);
                        Button(item).on_click(*this, [row] { row->click(); });
                        if (cr) cr->add_button_framework_gamepad(Button(item));  // games: the pad moves through the rows
                    }),
                    ActionRowFill(*this, [this](const Element& item, int position) { fill_lang_row(item, position); }));
    for (std::size_t i = 0; i < icons_.addresses().size(); ++i)
        b.get_icon(icons_.addresses()[i], ActionPicture(*this, [this, i, opening](const PictureRef& picture) {
                       // Only while the box still shows this list: another list's rows are not ours.
                       if (cr && cr->box_opening() == opening) icon_arrived(i, picture);
                   }));
}

void Bramik_lang::fill_lang_row(const Element& item, int position) {
    Bramik_item_app* row = row_of<Bramik_item_app>(item);
    if (!row || position < 0 || static_cast<std::size_t>(position) >= listed_.size() || !cr) return;
    const Listed& l = listed_[static_cast<std::size_t>(position)];
    row->index = position;
    row->txt_name.set_text(l.name);
    row->s_data = l.key;
    row->img_bg.set_color(l.selected ? Color::from_bytes(cr->color_highlight) : row_bg_color_);
    icons_.show(row->img_icon, l.icon);
}

void Bramik_lang::icon_arrived(std::size_t which, const PictureRef& picture) {
    if (!cr || !icons_.arrived(which, picture)) return;
    for (const auto& [item, position] : cr->box_rows().rows())
        if (static_cast<std::size_t>(position) < listed_.size() && listed_[static_cast<std::size_t>(position)].icon == which)
            fill_lang_row(item, position);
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
    const std::optional<json::Value> answer = json::parse(data, "Language pack");
    if (!answer || !answer->is_object() || !cr) return;
    const std::string lang_key = json::member_text_or_empty(*answer, "key");
    // The language, its name and both packs land in one transaction, or nothing changes: a pack that is
    // not what the server should send leaves the language as it was, with the list still open.
    std::optional<Pack> framework, app;
    if (!read_packs(*answer, framework, app)) return;
    if (!store_packs({{"lang", lang_key}, {"lang_name", s_lang_name_temp}}, *framework, *app)) return;
    load_lang_emp();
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
    if (name.empty()) return false;
    // A key some component owns (the language in force, the stored login, a price, a trip) is its
    // data, never a text of a pack.
    if (prefs_.owners().owner_of(name)) return false;
    // Every text of a pack is a text: a stored number is data too, of an owner not declared.
    if (const auto v = prefs_.find(name); v && !std::holds_alternative<std::string>(*v)) return false;
    return true;
}

std::optional<Bramik_lang::Pack> Bramik_lang::read_pack(const std::string& text) const {
    if (text.empty()) return Pack{};
    std::optional<json::Value> pack = json::parse(text, "Language pack");
    if (!pack || !pack->is_object()) {
        log_line("Language pack: not a JSON object; the language is not changed");
        return std::nullopt;
    }
    Pack out;
    out.reserve(pack->size());
    std::size_t refused = 0;
    for (auto& [name, value] : pack->get_ref<json::Value::object_t&>()) {
        // A null is no text: stored empty, as an empty text is.
        std::optional<std::string> text_value;
        if (value.is_string()) {
            text_value = std::move(value.get_ref<std::string&>());
        } else {
            text_value = value.is_null() ? std::string() : json::text_form(value);
        }
        if (!text_value) {
            log_line("Language pack: \"" + shown_name(name) + "\" is not a text; the language is not changed");
            return std::nullopt;
        }
        if (!is_pack_text_name(name)) {
            // A few names, then how many: a hostile pack may hold thousands.
            if (++refused <= 5) log_line("Language pack: \"" + shown_name(name) + "\" is kept data, not a text of the pack; left as it is");
            continue;
        }
        out.emplace_back(name, std::move(*text_value));
    }
    if (refused > 5) log_line("Language pack: " + std::to_string(refused - 5) + " more names of kept data left as they are");
    return out;
}

bool Bramik_lang::read_packs(const json::Value& answer, std::optional<Pack>& framework, std::optional<Pack>& app) const {
    const std::optional<std::string> framework_text = pack_member(answer, "lang_framework");
    const std::optional<std::string> app_text = pack_member(answer, "lang_app");
    if (!framework_text || !app_text) return false;
    framework = read_pack(*framework_text);
    if (!framework) return false;
    app = read_pack(*app_text);
    return app.has_value();
}

bool Bramik_lang::store_packs(const Pack& fixed, const Pack& framework, const Pack& app) {
    Prefs::Transaction tx(prefs_);
    Prefs::Result r = Prefs::Result::success();
    // The app's pack after the framework's: on a key in both, the app's text wins.
    for (const Pack* pack : {&fixed, &framework, &app})
        for (const auto& [name, value] : *pack) {
            if (r) r = prefs_.set_string(name, value);
        }
    if (r) r = tx.commit();
    if (!r) log_line("Language pack: not stored: " + r.error());
    return r.ok();
}

bool Bramik_lang::save_data_lang(const std::string& s_data_lang_app) {
    const std::optional<Pack> pack = read_pack(s_data_lang_app);
    if (!pack || !store_packs({}, *pack, {})) return false;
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
    const std::optional<json::Value> answer = json::parse(s_data_lang, "Language pack");
    if (!answer || !answer->is_object() || !cr) return;
    std::optional<Pack> framework, app;
    if (!read_packs(*answer, framework, app) || !store_packs({}, *framework, *app)) return;
    s_lang_name = json::member_text_or_empty(*answer, "lang_key");
    load_lang_emp();
    apply_direction(s_key_lang_temp_);  // the texts are now in that language
    cr->get_img(json::member_text_or_empty(*answer, "lang_icon"),
                ActionImage(*this, [this](const std::optional<Image>& img) { act_download_img_lang(img); }));
}

void Bramik_lang::act_download_img_lang(const std::optional<Image>& tex) {
    if (!tex || !cr) return;  // no picture: the stored icon stays
    cr->save_file("lang_icon", tex->encode_png());
    load_icon_lang();
}

void Bramik_lang::none_func(const std::string& /*s_data*/) {}
