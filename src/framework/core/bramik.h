#pragma once
// The framework host: start-up of the framework, the overlay layer with its dialogs (message box, list
// box, grid box, search panel, loading panel), the back key with the exit prompt, and the theme colour.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/bramik_enums.h"
#include "framework/core/bramik_event.h"
#include "platform/binder.h"
#include "platform/form.h"
#include "platform/lifetime.h"
#include "platform/music.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/container.h"
#include "platform/ui/row_window.h"
#include "platform/ui/widgets.h"

// Actions the host keeps for later (close actions, hooks, callbacks) are tied to the component that
// gave them: once it is gone they do nothing.
using Action = Owned<>;
using ActionText = Owned<const std::string&>;
// A downloaded picture, or none when the download failed.
using ActionImage = Owned<const std::optional<Image>&>;
// A finished audio download; what the receiver needs it takes during the call.
using ActionAudio = Owned<const HttpRequest&>;
// A photo taken with the camera or picked from the library; the receiver copies what it keeps.
using ActionPhoto = Owned<const Image&>;
// A downloaded icon, decoded once and shared by every element that shows it.
using ActionPicture = Owned<const PictureRef&>;
// A list box row: made (once per item, to attach its C++ row), and filled for a position of the list.
using ActionRowMade = Owned<const Element&>;
using ActionRowFill = Owned<const Element&, int>;

// How a panel on the overlay layer takes part in closing. Each component registers its own panels once,
// in its bind(), with the host (register_panel); the host names no other component's panel.
struct Overlay_rules {
    // A panel the user works in (the list box, the login panel): while it shows, closing a message, the
    // loading panel or the search closes only that one.
    bool user_works_in = false;
    // Hidden when the list box opens over it (the login panel, whose lists replace it).
    bool gives_way_to_list_box = false;
    // What closing the panel must also do (the camera stops its feed), run after the panels are hidden.
    Action on_close;
};

// Steps of the framework's start-up that other components add (register_start): each stage runs its
// steps in the order they were added, i.e. in the order of the component list.
enum class Start_stage {
    services,       // before the panels close: the game services, the language pack, the stored login
    panels_closed,  // after every panel is hidden: the camera
    themed,         // after the theme colour: the connectivity check
};

// The camera component as the host reaches it (the host's camera_photo): the camera panel, the photo
// library and the grid box panel they share. The component installs itself from its bind()
// (set_camera_photo), so the host names no component; without one, the entry points do nothing.
class Camera_photo : public Component {
public:
    using Component::Component;
    virtual void show_camera(ActionPhoto done_camera) = 0;
    virtual void show_list_img(ActionPhoto func_done_sel_photo) = 0;
    virtual void close() = 0;
    virtual void hide_list_img() = 0;
    // The grid box emptied and shown; with an icon, that icon at its head.
    virtual void show_grid(PictureRef icon) = 0;
    virtual Panel camera_panel() const = 0;
};

class Bramik : public Component {
public:
    Bramik(Services& services, SceneObject& self);
    ~Bramik() override;
    void bind(Binder& b) override;

    // Configuration (set by bind() from the scene and the configuration file).
    Panel Canvas_bramik;
    Host host_app = Host::Localhost;
    ModelApp model_app = ModelApp::Publish;
    OS os_app = OS::Android;
    Store store_public = Store::Google_Play;
    TypeApp type_app = TypeApp::App;
    TypeRate type_rate = TypeRate::Market_Android;
    std::string path_php_file_action;
    std::string link_share_app;
    std::string WindowUWP_ProductId;
    std::string Bramikstore_AppId;
    Rgba color_highlight{255, 196, 0, 255};
    bool check_lost_internet = false;
    bool auto_open_rate_store = true;
    std::vector<ImageElement> emp_change_color;
    std::string url_production;   // server base URLs, without a trailing "/"
    std::string url_development;

    // The host's own panels on the overlay layer; other components register theirs (register_panel).
    Panel panel_box, panel_msg, panel_loading, panel_exit, panel_search;

    // Message box.
    ImageElement icon_msg_img;
    Text msg_title, msg_txt;
    Container panel_msg_btn;
    Template msg_btn_template;  // a button holding one text element
    PictureRef icon_msg_alert, icon_msg_error, icon_msg_success;

    // List box.
    Text txt_box_title;
    ImageElement img_box_icon;
    Button button_box_close, button_box_search;
    Button button_msg_ok;  // the message box's own close button
    Container area_body_box;
    ScrollView scroll_box;
    Template item_app;  // the list box's row template, carrying a Bramik_item_app

    ProgressBar slider_loading;
    InputField inp_search;
    Text txt_search_tip;
    Panel panel_exit_app_other;
    Container area_app_other_exit;

    // State.
    std::string url, s_os, s_store;
    bool is_next_check_exit = true;
    Action act_check_exit_app;
    Action act_after_close_all_box;
    Action act_close;
    Action act_btn_search;
    Form frm_search_temp;
    ActionText act_search_temp;

    // While the cross-promotion timer runs the back key is not looked at.
    bool is_show_ads = false;

    // The overlay registry: a component's panel, registered once in its bind(). hide_all_panel hides
    // every registered panel in the order registered (the host's first), then runs their close actions.
    void register_panel(const Panel& panel, Overlay_rules rules = {});
    // Whether a panel the user works in, other than `except`, is shown.
    bool user_panel_open(const Panel& except = {}) const;
    // The conditional close of one registered panel: while a panel the user works in shows, only this
    // one closes (with its close action); otherwise every panel closes and act_after_close_all_box runs.
    void conditional_close(const Panel& own);

    // Framework-panel navigation by gamepad, for apps of kind Game. The game services install the
    // handler in their bind(); a panel that opens turns it on here, hide_all_panel turns it off.
    void set_gamepad_in_framework(bool on);
    void set_gamepad_handler(Owned<bool> handler);
    // The game services' settings panel, registered by them: shown and closed through the host.
    struct Gamepad_settings {
        Panel panel_gamepad;
        Action show_setting_gamepad;
        Action close_setting_gamepad;
    };
    void set_gamepad_settings(Gamepad_settings settings);
    // A list that opens a panel adds each row button it makes, so the pad can move through them.
    void add_button_framework_gamepad(const Button& button);
    void set_gamepad_buttons(Owned<const Button&> add_button);
    // The game services' background music, registered by them.
    struct Music_services {
        Action show_list_music_game;
        Owned<std::shared_ptr<MusicPlayer>> load_bk_music;
    };
    void set_music_services(Music_services music);

    // A step another component adds to Load_Bramik, at its stage.
    void register_start(Start_stage stage, Action step);
    // Raised after delete_all_data has wiped the store, for components that hold what it held in memory
    // (the stored login) or on screen (the language pack's texts).
    On_event_change event_after_delete_all_data;
    // Secrets a component holds (the stored password) that no log line may carry: each listener adds its
    // own to the list.
    Bramik_event<std::vector<std::string>&> event_collect_log_secrets;

    // Start-up and panels.
    void Load_Bramik();
    void Load_Bramik(Action check_exit_app);
    void hide_all_panel();
    void close();
    void clear_contain(const Container& area);
    void stop_all_act();
    void change_emp_color(Rgba c);
    void set_color(Rgba c);

    // Message box.
    // Opens a link in the app that takes it; when no app on the device can, the person is told so.
    void open_link(const std::string& link);
    void show_msg(const std::string& text);
    void show_msg(const std::string& title, const std::string& text);
    void show_msg(const std::string& title, const std::string& text, Msg_Icon icon);
    // A question on the message box with two answers: `yes_label` closes the box and runs `yes`,
    // `no_label` only closes it. The box's own OK button is hidden meanwhile, so no third answer
    // blurs the two; the next show_msg brings it back.
    void show_ask(const std::string& title, const std::string& text, const std::string& yes_label, Action yes,
                  const std::string& no_label);
    void add_btn_msg(const std::string& label, Action action);
    void hide_msg();

    // List box.
    void show_list_box(const std::string& title, PictureRef icon);
    void show_list_box(const std::string& title, PictureRef icon, Action close_action);
    void show_list_box_no_close(const std::string& title, PictureRef icon);
    void show_list_box_search(const std::string& title, PictureRef icon, Action search_action);
    void show_list_box_search(const std::string& title, PictureRef icon, Action search_action, Action close_action);
    void btn_list_box_search();
    void scrollbar_box_list_go_top();
    void hide_box();
    // The open list box's rows: `count` rows of template `row`, made only for what is in view and
    // filled again as the list scrolls (`on_fill` gets a row and its position, 0 the top). A list of
    // any length opens with a screenful of rows. The list box must be open (show_list_box...).
    void show_box_rows(int count, const Template& row, ActionRowMade on_make, ActionRowFill on_fill);
    RowWindow& box_rows() { return box_rows_; }
    // Counts the list box's openings: what arrives for a list later can tell whether the box still shows it.
    std::uint64_t box_opening() const { return box_opening_; }

    // Grid box: the panel belongs to the camera component.
    void show_grid_box();
    void show_grid_box(PictureRef icon);
    void hide_grid_box();

    // Camera and photo library, on the camera component.
    Bound<Camera_photo> camera_photo;
    void set_camera_photo(Camera_photo& camera);
    void show_camera(ActionPhoto done_camera);
    void show_list_photo_camera(ActionPhoto done_sel_photo);
    void hide_camera();

    // Search panel.
    void show_search(Form form, ActionText action);
    void show_search(Form form, ActionText action, const std::string& hint);
    void inp_done_search();
    void hide_search();

    // Loading panel.
    void show_loading();
    void show_loading_with_process_bar();
    void hide_loading();

    // Back key and exit.
    void act_Escape();
    void set_no_check_exit_app();
    void show_exit();
    void app_exit();

    // Game services.
    void show_gamepad();
    void hide_gamepad();
    void show_list_music_game();
    // Plays the saved background music on the game's player (which the host only forwards).
    void load_bk_music(std::shared_ptr<MusicPlayer> audio_bk_music);

    // Server channel: the action endpoint, forms that carry the common fields, and posting them with the
    // loading panel shown (send) or unseen (send_hide). Each answer goes to the callback given with its
    // own request; a failed request calls nothing. The slot holds the latest callback given.
    ActionText act_server_response;
    // A request that has received nothing for this long (seconds of real time) fails; 0 waits for ever.
    float request_timeout_s = 30;
    std::string get_url() const;
    std::string get_url_host() const;
    Form frm_act(const std::string& action);
    void send(Form form, ActionText callback);
    void send_hide(Form form, ActionText callback);
    // As send, for a request the server may have carried out by the time the person gives up waiting
    // (a registration, a changed password): the back key closes the loading panel but not the request,
    // and its answer is still handed to the callback, so what the app keeps follows what the server did.
    void send_lasting(Form form, ActionText callback);
    // As send_hide; when the server refuses with an error status, `refused` gets the answer's body (its
    // message), for a caller that tells the person why rather than nothing.
    void send_hide(Form form, ActionText callback, ActionText refused);
    // Runs the action once after the given seconds of app time; at the earliest in the next frame.
    void delay_function(float seconds_to_wait, Action action);

    // File cache in the data folder, and downloads. A name is one of the framework's own
    // ("avatar", "lang_icon", "music_bk", "img_photo_" + N); any other is refused with a log line.
    ActionImage act_server_download_img;
    ActionAudio act_server_download;
    // False (and a log line) when the file could not be written.
    bool save_file(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void delete_file(const std::string& name);
    bool check_file_exist(const std::string& name) const;
    void load_file_img(const std::string& name, const ImageElement& element);
    void load_file_img(const std::string& name, const RawImage& picture_object);
    void load_file_img(const std::string& name, const ImageElement& element, int crop_size);
    static Image ResampleAndCrop(const Image& source, int target_width, int target_height);
    static PictureRef to_picture(Image image);  // a picture covering the whole image
    void get_img(const std::string& url, const ImageElement& element);
    void get_img(const std::string& url, ActionImage action);
    // An icon shown on every one of these elements: one download and one decode for them all, kept at
    // the icon's box and refused over kMaxIconPixels (a row's icon needs no photo's pixels).
    void get_icon(const std::string& url, std::vector<ImageElement> elements);
    // The same icon handed to `done` (not called when it cannot be had).
    void get_icon(const std::string& url, ActionPicture done);
    static constexpr int kIconBox = 128;  // a row icon's 52 points at up to 2.5 pixels a point
    static constexpr std::int64_t kMaxIconPixels = 4'000'000;
    // Started by the caller (start(get_img_form_url(...))): shows the picture and stores it as PNG.
    Routine get_img_form_url(std::string url, ImageElement element, std::string file_name);
    void get_mp3(const std::string& url, ActionAudio action);
    void delete_all_data();

    // Fills the exit prompt's strip of the maker's other apps; installed by the app list.
    Action fill_exit_app_strip;

    // A request the loading panel waits for, held while it is in flight: the back key that closes the
    // panel gives up on it (cancelled, aborted), so its answer opens nothing. For requests of other
    // components that show the loading panel without going through send.
    struct LoadingRequest {
        LoadingRequest(Bramik& h, HttpRequest& r) : host(h), request(r) { host.loading_requests_.push_back(this); }
        ~LoadingRequest() { std::erase(host.loading_requests_, this); }
        LoadingRequest(const LoadingRequest&) = delete;
        LoadingRequest& operator=(const LoadingRequest&) = delete;
        Bramik& host;
        HttpRequest& request;
        bool cancelled = false;
    };

    bool is_develop() const { return model_app == ModelApp::Develope; }
    Services& services() { return services_; }

    void update(float dt) override;

private:
    Routine get_img_form_url(std::string url, ImageElement element);
    Routine download_img_form_url(std::string url);
    Routine get_icon_form_url(std::string url, ActionPicture done);
    Routine get_mp3_form_url(std::string url);
    std::optional<Image> read_cached_image(const std::string& name) const;
    Routine act_send(Form form, ActionText callback);
    Routine act_send_hide(Form form, ActionText callback);
    Routine act_request(Form form, ActionText callback, bool with_panel, ActionText refused = {},
                        bool given_up_by_back_key = true);
    // Tells the person whose request failed, in their language, what went wrong.
    void show_request_failed(HttpFailure failure);
    Routine act_try_connect(float seconds_to_wait, Action action);
    // The back key gives up on the requests the loading panel waits for; their callbacks never run.
    void cancel_loading_requests();
    std::vector<LoadingRequest*> loading_requests_;
    RowWindow box_rows_;
    std::uint64_t box_opening_ = 0;
    void show_box(const std::string& title, PictureRef icon);
    void after_close_all();
    bool any_panel_shown() const;
    std::vector<std::string> log_secrets();

    struct Registered_panel {
        Panel panel;
        Overlay_rules rules;
    };
    std::vector<Registered_panel> overlay_;
    Owned<bool> gamepad_handler_;
    Gamepad_settings gamepad_settings_;
    Owned<const Button&> gamepad_add_button_;
    Music_services music_;
    std::vector<std::pair<Start_stage, Action>> start_steps_;
    void run_start(Start_stage stage);

    Services& services_;
    SceneObject& self_;
};
