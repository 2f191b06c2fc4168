/*
 * Runs the app's overlay: a canvas layer with panels for messages, list boxes, loading, search and
 * exit, kept in one registry. bind() must come first, as it reads the configuration and registers
 * the panels; Load_Bramik() then picks the server URL, closes everything and runs the start steps
 * other components have registered. The show functions turn on the layer and a panel, and most
 * hide functions go through conditional_close(), which closes one panel or the whole overlay.
 * Camera, gamepad and music features are handed in by other components. Each frame update() passes
 * the Escape key to act_Escape().
 */
#include "framework/core/bramik.h"

#include "platform/culture.h"
#include "platform/binder.h"
#include "platform/log.h"

namespace {
// An empty setting takes the default silently; a name the enum does not have takes it too, but
// leaves a log line, so a misspelt value can be found.
template <class E>
E config_enum(const Config& c, std::string_view path, E def) {
    const std::string name = c.text(path);
    if (name.empty()) return def;
    if (auto v = parse_enum<E>(name)) return *v;
    log_line("Configuration: " + std::string(path) + " has no value " + name + "; using " + std::string(enum_name(def)));
    return def;
}

// Strips every slash at the end, not just one: `a/b//` becomes `a/b`, and a string of slashes
// becomes empty.
std::string trim_trailing_slash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}
// A desktop has no store app behind market: links; the app's own page is what rating can open there.
#if defined(__linux__) && !defined(__ANDROID__)
constexpr TypeRate kDefaultTypeRate = TypeRate::Link_Share_BramikApp;
#else
constexpr TypeRate kDefaultTypeRate = TypeRate::Market_Android;
#endif
// An empty string counts as blank too, since the search then finds nothing.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }
// The scheme is compared without regard to case, and something must follow it: the bare eight
// characters of the scheme do not pass.
bool is_https(const std::string& u) {
    return u.size() > 8 && lower(u.substr(0, 8)) == "https://";
}
}  // namespace

Bramik::Bramik(Services& services, SceneObject& self) : Component(&services.loop), services_(services), self_(self) {}

Bramik::~Bramik() {
    // Routines in flight still refer to the host's members (the list of loading requests): they stop
    // while those are there.
    stop_routines();
}

// Fills the settings and handles that the rest of the class reads. What lies inside a lazy panel
// is bound only when that panel is made, so code that touches such a member has to make or show
// its panel first.
void Bramik::bind(Binder& b) {
    const Config& c = services_.config;
    host_app = config_enum(c, "framework.host_app", Host::Localhost);
    model_app = config_enum(c, "framework.model_app", ModelApp::Publish);
    os_app = config_enum(c, "framework.os_app", OS::Android);
    store_public = config_enum(c, "framework.store_public", Store::Google_Play);
    type_app = config_enum(c, "framework.type_app", TypeApp::App);
    type_rate = config_enum(c, "framework.type_rate", kDefaultTypeRate);
    url_production = c.text("framework.server_url_production");
    url_development = c.text("framework.server_url_development");
    path_php_file_action = c.text("framework.path_php_file_action");
    link_share_app = c.text("framework.link_share_app");
    WindowUWP_ProductId = c.text("framework.WindowUWP_ProductId");
    Bramikstore_AppId = c.text("framework.Bramikstore_AppId");
    color_highlight = c.color("framework.color_highlight", color_highlight);
    check_lost_internet = c.flag("framework.check_lost_internet", false);
    request_timeout_s = static_cast<float>(c.number("framework.request_timeout_s", request_timeout_s));
    auto_open_rate_store = c.flag("framework.auto_open_rate_store", true);

    Canvas_bramik = b.get<Panel>("Canvas_bramik");
    emp_change_color = b.all<ImageElement>("emp_change_color");
    // Those in a panel made later take the colour in force when it is made.
    b.each_lazy(*this, [this](Binder& panel) {
        for (const ImageElement& e : panel.all<ImageElement>("emp_change_color")) {
            e.set_color(Color::from_bytes(color_highlight));
            // Kept in the list so that a later set_color() reaches these images too.
            emp_change_color.push_back(e);
        }
    });
    // Made on their first showing; what is in each is bound then.
    panel_msg = b.lazy(*this, "panel_msg", [this](Binder& msg) {
        icon_msg_img = msg.get<ImageElement>("icon_msg_img");
        msg_title = msg.get<Text>("msg_title");
        msg_txt = msg.get<Text>("msg_txt");
        panel_msg_btn = msg.get<Container>("panel_msg_btn");
        button_msg_ok = msg.get<Button>("hide_msg");
        button_msg_ok.on_click(*this, [this] { hide_msg(); });
    });
    panel_box = b.lazy(*this, "panel_box", [this](Binder& box) {
        txt_box_title = box.get<Text>("txt_box_title");
        img_box_icon = box.get<ImageElement>("img_box_icon");
        button_box_close = box.get<Button>("button_box_close");
        button_box_search = box.get<Button>("button_box_search");
        area_body_box = box.get<Container>("area_body_box");
        scroll_box = box.get<ScrollView>("scroll_box");
        box_rows_.bind(scroll_box, area_body_box);
        button_box_close.on_click(*this, [this] { hide_box(); });
        button_box_search.on_click(*this, [this] { btn_list_box_search(); });
    });
    panel_loading = b.lazy(*this, "panel_loading",
                           [this](Binder& loading) { slider_loading = loading.get<ProgressBar>("slider_loading"); });
    panel_search = b.lazy(*this, "panel_search", [this](Binder& search) {
        inp_search = search.get<InputField>("inp_search");
        txt_search_tip = search.get<Text>("txt_search_tip");
        search.get<Button>("hide_search").on_click(*this, [this] { hide_search(); });
        inp_search.on_done(*this, [this] { inp_done_search(); });
    });
    panel_exit = b.lazy(*this, "panel_exit", [this](Binder& exit) {
        panel_exit_app_other = exit.get<Panel>("panel_exit_app_other");
        area_app_other_exit = exit.get<Container>("area_app_other_exit");
        exit.get<Button>("app_exit").on_click(*this, [this] { app_exit(); });
        exit.get<Button>("close").on_click(*this, [this] { close(); });
    });
    // The host's own panels, first on the registry; the list box is one the user works in.
    register_panel(panel_exit);
    // Because the user works in it, closing another panel leaves the box open. It must not give
    // way to list boxes, or a second show_box() would switch off the panel it is about to fill.
    register_panel(panel_box, {.user_works_in = true, .gives_way_to_list_box = false, .on_close = nullptr});
    register_panel(panel_msg);
    register_panel(panel_loading);
    register_panel(panel_search);
    msg_btn_template = b.tmpl("btn_msg");
    icon_msg_alert = asset_picture("icon_msg_alert");
    icon_msg_error = asset_picture("icon_msg_error");
    icon_msg_success = asset_picture("icon_msg_success");

    item_app = b.tmpl("item_app");
}

// Duplicates are not looked for: a panel registered twice has its close action run twice by
// hide_all_panel().
void Bramik::register_panel(const Panel& panel, Overlay_rules rules) {
    overlay_.push_back({panel, std::move(rules)});
}

// `except` is the panel being closed. Without it the list box, itself one the user works in, would
// count as a reason to keep the overlay open while it is closing.
bool Bramik::user_panel_open(const Panel& except) const {
    for (const Registered_panel& r : overlay_)
        if (r.rules.user_works_in && !(r.panel == except) && r.panel.active()) return true;
    return false;
}

void Bramik::set_gamepad_handler(Owned<bool> handler) { gamepad_handler_ = std::move(handler); }

void Bramik::set_gamepad_in_framework(bool on) {
    // Only games keep the game services; a plain app has no handler once they are gone.
    if (type_app == TypeApp::Game) gamepad_handler_(on);
}

void Bramik::set_gamepad_settings(Gamepad_settings settings) { gamepad_settings_ = std::move(settings); }

void Bramik::set_gamepad_buttons(Owned<const Button&> add_button) { gamepad_add_button_ = std::move(add_button); }

void Bramik::add_button_framework_gamepad(const Button& button) {
    if (type_app == TypeApp::Game) gamepad_add_button_(button);
}

void Bramik::set_music_services(Music_services music) { music_ = std::move(music); }

// Steps of one stage run in the order registered. A step added after its stage has run waits for
// the next Load_Bramik().
void Bramik::register_start(Start_stage stage, Action step) { start_steps_.emplace_back(stage, std::move(step)); }

void Bramik::run_start(Start_stage stage) {
    // A copy: a step may remove its own component (a plain app drops the game services).
    const auto steps = start_steps_;
    // Since the loop goes over the copy, a step registered while the stage runs is not run in it.
    for (const auto& [s, step] : steps)
        if (s == stage) step();
}

std::vector<std::string> Bramik::log_secrets() {
    std::vector<std::string> out;
    event_collect_log_secrets.invoke(out);
    return out;
}

// The order is what the stages promise: the URL and the store and system names are set before
// `services`, the panels are closed before `panels_closed`, and the colour is applied before
// `themed`.
void Bramik::Load_Bramik() {
    url = trim_trailing_slash(host_app == Host::Bramikstore ? url_production : url_development);
    // Accounts and passwords travel to the production server: never over plain HTTP.
    if (host_app == Host::Bramikstore && !is_https(url)) {
        log_line("Bramik: the production server URL must start with https://, so no request is sent (" + url + ")");
        url.clear();
    }
    s_store = lower(enum_name(store_public));
    s_os = lower(enum_name(os_app));
    run_start(Start_stage::services);
    hide_all_panel();
    run_start(Start_stage::panels_closed);
    change_emp_color(color_highlight);
    run_start(Start_stage::themed);
}

void Bramik::Load_Bramik(Action check_exit_app) {
    Load_Bramik();
    act_check_exit_app = std::move(check_exit_app);
}

void Bramik::hide_all_panel() {
    // Panels and layer go off before any close action runs, so the actions find the overlay closed
    // and whatever they open stays open. Each registered panel's action runs, whether the panel
    // was showing or not, so an action must bear being called for a closed panel.
    for (const Registered_panel& r : overlay_) r.panel.set_active(false);
    Canvas_bramik.set_active(false);
    // A copy: a close action may register or close panels itself.
    const auto panels = overlay_;
    for (const Registered_panel& r : panels) r.rules.on_close();
    set_gamepad_in_framework(false);
}

void Bramik::after_close_all() {
    if (act_after_close_all_box) {
        // Run from a copy, so the callback may replace or clear the stored action while it is
        // running.
        auto a = act_after_close_all_box;
        a();
    }
}

void Bramik::close() {
    hide_all_panel();
    after_close_all();
}

// With a list box open under a message, hide_msg() finds the box, closes only the message and
// leaves the layer on, and after_close_all() is not called. With no such panel open, the same call
// closes the whole overlay.
void Bramik::conditional_close(const Panel& own) {
    // A panel the user is working in (a list box, the login or lost-password panel) stays open.
    if (user_panel_open(own)) {
        own.set_active(false);
        for (const Registered_panel& r : overlay_)
            if (r.panel == own) {
                // Copied out, and the loop left right after the call, because a close action may
                // register a panel; overlay_ can then grow and leave `r` and the iterator
                // dangling.
                auto close = r.rules.on_close;
                close();
                break;
            }
        return;
    }
    hide_all_panel();
    after_close_all();
}

void Bramik::clear_contain(const Container& area) { area.clear(); }

void Bramik::stop_all_act() {
    if (is_develop()) log_line("Bramik: all routines of the host are stopped");
    stop_routines();
}

void Bramik::change_emp_color(Rgba c) {
    for (const auto& e : emp_change_color) e.set_color(Color::from_bytes(c));
}

// The colour is stored as well as applied, because panels made later and the icon in show_box()
// read color_highlight.
void Bramik::set_color(Rgba c) {
    color_highlight = c;
    change_emp_color(c);
}

void Bramik::show_msg(const std::string& text) {
    // The icon is set before the panel is shown, so the panel has to be made explicitly here;
    // until then its members are not bound.
    panel_msg.make();
    panel_loading.set_active(false);
    icon_msg_img.set_picture(icon_msg_alert);
    Canvas_bramik.set_active(true);
    panel_msg.set_active(true);
    msg_title.set_active(false);
    panel_msg_btn.set_active(false);
    // show_ask() hides this button, so a plain message after a question must bring it back.
    button_msg_ok.set_active(true);
    msg_txt.set_text(isolate_links(text));  // a link in an Arabic message reads in its own order
    set_gamepad_in_framework(true);
}

void Bramik::show_msg(const std::string& title, const std::string& text) {
    // Has to come first: the plain version hides the title, which is turned on again below.
    show_msg(text);
    msg_title.set_active(true);
    msg_title.set_text(title);
}

void Bramik::show_msg(const std::string& title, const std::string& text, Msg_Icon icon) {
    show_msg(title, text);
    // Any other icon value keeps the alert picture that the plain show_msg() has set.
    if (icon == Msg_Icon::Success) icon_msg_img.set_picture(icon_msg_success);
    if (icon == Msg_Icon::Error) icon_msg_img.set_picture(icon_msg_error);
}

// Call it after show_msg(), which hides the button area that this turns on. Repeated calls add one
// button each.
void Bramik::add_btn_msg(const std::string& label, Action action) {
    panel_msg.make();
    panel_msg_btn.set_active(true);
    const Element row = panel_msg_btn.add(msg_btn_template);
    if (!row) return;
    Text(row.find("txt_btn_msg")).set_text(label);
    Button(row).on_click(*this, [action = std::move(action)] { action(); });
}

void Bramik::hide_msg() { conditional_close(panel_msg); }

void Bramik::show_ask(const std::string& title, const std::string& text, const std::string& yes_label, Action yes,
                      const std::string& no_label) {
    show_msg(title, text);
    // Drops the buttons of an earlier question, which would otherwise stand beside the new ones.
    clear_contain(panel_msg_btn);
    add_btn_msg(yes_label, Action(*this, [this, yes = std::move(yes)] {
                    // The message closes before the answer runs; the other way round, a message
                    // opened by `yes` would be closed at once.
                    hide_msg();
                    yes();
                }));
    add_btn_msg(no_label, Action(*this, [this] { hide_msg(); }));
    button_msg_ok.set_active(false);
}

void Bramik::open_link(const std::string& link) {
    if (services_.device.open_link(link)) return;
    const Prefs& p = services_.prefs;
    show_msg(tr_text(p, "open_link_failed", "Cannot open the link"),
             tr_text(p, "open_link_no_app", "No app on this device can open this link."), Msg_Icon::Error);
}

void Bramik::show_box(const std::string& title, PictureRef icon) {
    Canvas_bramik.set_active(true);
    for (const Registered_panel& r : overlay_)
        if (r.rules.gives_way_to_list_box) r.panel.set_active(false);
    // Comes before the rows, title and icon are touched, because the first showing makes the panel
    // and binds them.
    panel_box.set_active(true);
    // The last list's rows go with it; what the box shows next is added under the area or given as rows.
    ++box_opening_;
    // The callbacks go before the reset, so those of the previous list are no longer in place when
    // the rows are cleared.
    box_rows_.on_make = nullptr;
    box_rows_.on_fill = nullptr;
    box_rows_.reset();
    txt_box_title.set_text(title);
    img_box_icon.set_picture(std::move(icon));
    // In the theme colour: a black icon was meant for a light card, and on this dark one it vanishes.
    img_box_icon.set_color(Color::from_bytes(color_highlight));
    // Forgets the previous list's close action. For this reason the versions that take one must
    // store it after calling show_box(), or it would be lost here.
    act_close = nullptr;
}

void Bramik::show_list_box(const std::string& title, PictureRef icon) {
    show_box(title, std::move(icon));
    button_box_close.set_active(true);
    button_box_close.focus();
    button_box_search.set_active(false);
}

void Bramik::show_list_box(const std::string& title, PictureRef icon, Action close_action) {
    show_box(title, std::move(icon));
    act_close = std::move(close_action);
    button_box_close.set_active(true);
    button_box_search.set_active(false);
}

// Only the button is missing: Escape or a call to hide_box() can still close the box.
void Bramik::show_list_box_no_close(const std::string& title, PictureRef icon) {
    show_box(title, std::move(icon));
    button_box_close.set_active(false);
    button_box_search.set_active(false);
}

void Bramik::show_list_box_search(const std::string& title, PictureRef icon, Action search_action) {
    show_box(title, std::move(icon));
    button_box_search.set_active(true);
    button_box_close.set_active(true);
    act_btn_search = std::move(search_action);
}

void Bramik::show_list_box_search(const std::string& title, PictureRef icon, Action search_action,
                                  Action close_action) {
    show_list_box_search(title, std::move(icon), std::move(search_action));
    act_close = std::move(close_action);
}

void Bramik::btn_list_box_search() {
    if (act_btn_search) {
        auto a = act_btn_search;
        a();
    }
}

// Call it after the box is opened, since show_box() clears both callbacks and the rows. The
// callbacks are set before show() so that they are in place for the first rows.
void Bramik::show_box_rows(int count, const Template& row, ActionRowMade on_make, ActionRowFill on_fill) {
    box_rows_.on_make = [on_make = std::move(on_make)](const Element& item) { on_make(item); };
    box_rows_.on_fill = [on_fill = std::move(on_fill)](const Element& item, int position) { on_fill(item, position); };
    box_rows_.show(count, row);
}

void Bramik::scrollbar_box_list_go_top() { scroll_box.set_normalized(0, 1); }

void Bramik::hide_box() {
    conditional_close(panel_box);
    // Kept until the next list box replaces it.
    if (act_close) {
        // Run after the box has closed, and from a copy: the action may open another list box, and
        // show_box() clears act_close while the action is still running.
        auto a = act_close;
        a();
    }
}

void Bramik::show_grid_box() {
    // The grid's panel and tiles belong to the camera component; without one only the overlay shows.
    Canvas_bramik.set_active(true);
    if (camera_photo) camera_photo->show_grid(nullptr);
}

void Bramik::show_grid_box(PictureRef icon) {
    Canvas_bramik.set_active(true);
    if (camera_photo) camera_photo->show_grid(std::move(icon));
}

void Bramik::hide_grid_box() {
    if (camera_photo) camera_photo->hide_list_img();
    // The layer stays while a panel is still on it (the camera the library was opened from, a form
    // the user works in): hiding it would leave that panel running unseen.
    if (!any_panel_shown()) Canvas_bramik.set_active(false);
}

bool Bramik::any_panel_shown() const {
    for (const Registered_panel& r : overlay_)
        if (r.panel.active()) return true;
    return false;
}

void Bramik::set_camera_photo(Camera_photo& camera) { camera_photo = Bound<Camera_photo>(&camera); }

void Bramik::show_camera(ActionPhoto done_camera) {
    Canvas_bramik.set_active(true);
    if (camera_photo) camera_photo->show_camera(std::move(done_camera));
}

void Bramik::show_list_photo_camera(ActionPhoto done_sel_photo) {
    Canvas_bramik.set_active(true);
    if (camera_photo) camera_photo->show_list_img(std::move(done_sel_photo));
}

void Bramik::hide_camera() {
    if (camera_photo) {
        // Closes just the camera's panel if the user has another panel open to work in, and
        // everything otherwise.
        conditional_close(camera_photo->camera_panel());
        return;
    }
    hide_all_panel();
    after_close_all();
}

void Bramik::show_search(Form form, ActionText action) {
    // The field and the tip are bound only once the panel is made, so this must precede clearing
    // them.
    panel_search.make();
    inp_search.set_text("");
    txt_search_tip.set_text("");
    frm_search_temp = std::move(form);
    act_search_temp = std::move(action);
    Canvas_bramik.set_active(true);
    panel_search.set_active(true);
}

void Bramik::show_search(Form form, ActionText action, const std::string& hint) {
    show_search(std::move(form), std::move(action));
    // Set after the call above, which empties the tip.
    txt_search_tip.set_text(hint);
}

void Bramik::inp_done_search() {
    const std::string text = inp_search.text();
    // Nothing is sent for an empty or all-space text, and the panel stays open.
    if (blank(text)) return;
    // Each submission adds one more field to the same stored form, as typed.
    frm_search_temp.add("search", text);
    send(frm_search_temp, act_search_temp);
}

void Bramik::hide_search() { conditional_close(panel_search); }

void Bramik::show_loading() {
    Canvas_bramik.set_active(true);
    panel_loading.set_active(true);
    // Must follow the showing of the panel, which binds the slider the first time.
    slider_loading.set_active(false);
}

void Bramik::show_loading_with_process_bar() {
    Canvas_bramik.set_active(true);
    panel_loading.set_active(true);
    slider_loading.set_active(true);
}

void Bramik::hide_loading() { conditional_close(panel_loading); }

void Bramik::act_Escape() {
    // Set afresh at each press, so a key the app claimed earlier does not count for this one. The
    // hook claims the current press by calling set_no_check_exit_app().
    is_next_check_exit = true;
    if (act_check_exit_app) {
        auto hook = act_check_exit_app;
        hook();
        if (!is_next_check_exit) return;  // the app has handled the key
    }
    // Tested before the layer, because show_exit() turns the layer on as well. On an empty screen
    // the first Escape opens the exit panel and the second quits; with the tests swapped, the
    // second would only close the panel.
    if (panel_exit.active()) {
        app_exit();
    } else if (!Canvas_bramik.active()) {
        show_exit();
    } else {
        // Closing the loading panel gives up on what it waits for, so a late answer opens nothing.
        if (panel_loading.active()) cancel_loading_requests();
        // Comes after the loading check above, since it switches that panel off and the check
        // would then never hold.
        hide_all_panel();
        after_close_all();
    }
}

// Has an effect only from within the hook that act_Escape() calls, since each press sets the flag
// again before the hook.
void Bramik::set_no_check_exit_app() { is_next_check_exit = false; }

void Bramik::show_exit() {
    panel_exit.make();
    // Hidden before the filler gets its turn, so the strip stays hidden when no filler is set.
    panel_exit_app_other.set_active(false);
    Canvas_bramik.set_active(true);
    panel_exit.set_active(true);
    if (fill_exit_app_strip) fill_exit_app_strip();
}

void Bramik::app_exit() {
    log_line("Application Exit");
    services_.device.quit();
}

void Bramik::show_gamepad() {
    // Without game services (a plain app) there is no such panel.
    if (!gamepad_settings_.show_setting_gamepad) return;
    Canvas_bramik.set_active(true);
    gamepad_settings_.panel_gamepad.set_active(true);
    gamepad_settings_.show_setting_gamepad();
}

void Bramik::hide_gamepad() {
    // Unlike most hide functions this closes the whole overlay, even if the user has a list box
    // open, and after_close_all() is not called.
    hide_all_panel();
    if (!gamepad_settings_.close_setting_gamepad) return;
    gamepad_settings_.close_setting_gamepad();
    gamepad_settings_.panel_gamepad.set_active(false);
}

void Bramik::show_list_music_game() {
    if (type_app == TypeApp::Game) music_.show_list_music_game();
}

// In an app that is not a Game the player is not passed on, and the reference handed in ends with
// the call.
void Bramik::load_bk_music(std::shared_ptr<MusicPlayer> audio_bk_music) {
    if (type_app == TypeApp::Game) music_.load_bk_music(std::move(audio_bk_music));
}

void Bramik::update(float /*dt*/) {
    // While the cross-promotion timer runs the back key is not looked at.
    if (is_show_ads) return;
    if (services_.loop.keys().down(Key::Escape)) act_Escape();
}
