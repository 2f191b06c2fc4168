#pragma once
// The language-pack manager: the language list from the server, choosing a language (its pack written
// into the preferences store, its icon kept as the file "lang_icon"), the by-key download after a
// login, and the screen texts and icon images that follow the pack in force.
#include <cstddef>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/bramik.h"
#include "framework/core/bramik_event.h"
#include "framework/services/bramik_item_app.h"
#include "framework/services/bramik_lang_show.h"
#include "platform/binder.h"
#include "platform/json.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/element.h"
#include "framework/services/row_icons.h"
#include "platform/ui/widgets.h"

class Bramik_lang : public Component {
public:
    Bramik_lang(Services& services, SceneObject& self);
    // Screen texts that follow the language pack carry their key in the scene (langKey): the overlay's
    // belong to the framework, the rest to the app.
    void bind(Binder& b) override;

    PictureRef icon;                    // the language list box's icon
    ImageElement img_icon_lang_login;   // the current language's icon on the login panel
    Bound<Bramik> cr;  // the host, bound in bind()
    std::string s_lang_name;
    std::string s_lang_name_temp;
    std::vector<std::string> key;  // keys of the framework's own screen texts
    std::vector<Text> emp_val;     // those texts, parallel to key
    PictureRef icon_lang_temp;
    ActionText act_after_selecting_lang;
    Element scene_root;  // laid out right to left for a right-to-left language
    Bramik_lang_show app_texts;  // the app's own texts (emp_show_lang)

    // Raised after the texts on screen have taken a pack (or gone back to English), for screens that
    // set some of their texts from code.
    On_event_change act_after_texts_change;

    void load_lang(Bramik& bramik);
    void load_icon_lang();
    void load_lang_emp();
    void show_list_lang();
    void show_list_lang(ActionText fnc_after_sel_lang);
    void act_list_lang(const std::string& data);
    void load_data_lang(const std::string& s_data, const std::string& lang_name, PictureRef icon);
    void act_load_data_lang(const std::string& data);
    // Writes one pack (a JSON object of key/text pairs) in one store transaction, then refreshes the
    // screen. False, with nothing written, when the text is not a JSON object of texts or the store
    // refused. A name some component owns is left as it is (logged).
    bool save_data_lang(const std::string& s_data_lang_app);
    // Whether a pack may store its text under this name: no component owns it.
    bool is_pack_text_name(const std::string& name) const;
    // The most rows the language list shows; a longer answer is cut there.
    static constexpr std::size_t kMaxRows = 1000;
    void dowwnload_lang_by_key(const std::string& s_key_lang);
    void act_dowwnload_lang_by_key(const std::string& s_data_lang);
    void act_download_img_lang(const std::optional<Image>& tex);
    void none_func(const std::string& s_data);
    const std::string& get_name_lang() const { return s_lang_name; }

    // After all data is wiped: the screen texts and icon images as the scene first showed them.
    void restore_default_texts();
    // Right to left for languages written so (Arabic, Hebrew, Persian, Urdu ...), else left to right.
    void apply_direction(const std::string& lang_key);

private:
    using Pack = std::vector<std::pair<std::string, std::string>>;
    // The texts of a pack (empty for an empty text); none, logged, when it is not an object of texts.
    std::optional<Pack> read_pack(const std::string& text) const;
    // Both packs of an answer; false when either is not a pack.
    bool read_packs(const json::Value& answer, std::optional<Pack>& framework, std::optional<Pack>& app) const;
    // All of it in one transaction, in this order; false, logged, when the store refused.
    bool store_packs(const Pack& fixed, const Pack& framework, const Pack& app);
    void remember_defaults();
    // Takes the keyed texts and language icons under `b` (the scene at start, a panel as it is made);
    // `later`: a panel made after start, which shows the language in force at once.
    void take_texts(Binder& b, bool later);
    void apply_texts(const std::vector<std::string>& keys, const std::vector<Text>& elements, std::size_t from);
    void restore_default_icons();
    void fill_lang_row(const Element& item, int position);
    // An icon arrived: the rows in view of its address show it.
    void icon_arrived(std::size_t which, const PictureRef& picture);

    Services& services_;
    Prefs& prefs_;
    std::vector<std::string> default_val_, default_show_;
    std::vector<std::pair<PictureRef, Color>> default_icons_;  // parallel to app_texts.List_img_change_icon_lang
    std::pair<PictureRef, Color> default_login_icon_;
    bool has_lang_icon_ = false;  // the stored language's icon is shown (not the scene's own)
    Panel canvas_;
    bool defaults_taken_ = false;
    Rows<Bramik_item_app> rows_item_app_;  // the language rows, from the host's row template
    // What the open list shows, top to bottom; rows are made only for those in view and filled again
    // as it scrolls, so each keeps its icon by address: one download and one picture an address.
    struct Listed {
        std::string name, key;
        bool selected = false;
        std::size_t icon = 0;  // in icons_
    };
    std::vector<Listed> listed_;
    RowIcons icons_;
    Color row_bg_color_;  // the row template's own, for rows not highlighted
    std::string s_key_lang_temp_;  // the language asked for by key, until its answer
};
