#pragma once
// The framework host: start-up of the framework, the overlay layer with its dialogs (message box, list
// box, grid box, search panel, loading panel), the back key with the exit prompt, and the theme colour.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/bramik_enums.h"
#include "platform/form.h"
#include "platform/lifetime.h"
#include "framework/services/bramik_lang_show.h"
#include "platform/scene_object.h"
#include "platform/services.h"
#include "platform/ui/container.h"
#include "platform/ui/widgets.h"

class Bramik_lang;
class Bramik_game;
class Bramik_camera;
class Bramik_lost_internet;

// Actions the host keeps for later (close actions, hooks, callbacks) are tied to the component that
// gave them: once it is gone they do nothing.
using Action = Owned<>;
using ActionText = Owned<const std::string&>;
// A downloaded picture, or none when the download failed.
using ActionImage = Owned<const std::optional<Image>&>;
// A finished audio download; what the receiver needs it takes during the call.
using ActionAudio = Owned<const HttpRequest&>;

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

    // Panels on the overlay layer.
    Panel panel_box, panel_msg, panel_loading, panel_exit, panel_search;
    Panel panel_account_login, panel_account_lost_password, panel_rate, panel_share, panel_ads;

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

    // Held for the parts that own them.
    Bramik_lang* lang = nullptr;
    Bramik_lang_show* emp_show_lang = nullptr;
    Bramik_camera* camera_photo = nullptr;
    bool is_show_ads = false;
    std::string s_data_user_login, s_id_user_login, s_password_user_login;

    // Start-up and panels.
    void Load_Bramik();
    void Load_Bramik(Action check_exit_app);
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

    // Grid box: the panel belongs to the camera component.
    void show_grid_box();
    void show_grid_box(PictureRef icon);
    void hide_grid_box();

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
    // Runs the action once after the given seconds of app time; at the earliest in the next frame.
    void delay_function(float seconds_to_wait, Action action);

    // Connectivity watch.
    bool is_online_internet = true;
    PictureRef icon_lost_internet;
    Bramik_lost_internet* bramik_lost_internet = nullptr;
    void check_connect_internet();
    bool is_offline();      // reads reachability again
    bool is_online() const;  // the last reading

    // File cache in the data folder, and downloads. A name is one of the framework's own
    // ("avatar", "lang_icon", "music_bk", "img_photo_" + N); any other is refused with a log line.
    ActionImage act_server_download_img;
    ActionAudio act_server_download;
    void save_file(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void delete_file(const std::string& name);
    bool check_file_exist(const std::string& name) const;
    void load_file_img(const std::string& name, const ImageElement& element);
    void load_file_img(const std::string& name, const RawImage& picture_object);
    void load_file_img(const std::string& name, const ImageElement& element, int crop_size);
    static Image ResampleAndCrop(const Image& source, int target_width, int target_height);
    static PictureRef to_picture(Image image);  // a picture covering the whole image
    void get_img(const std::string& url, const ImageElement& element);
    void get_img(const std::string& url, ActionImage action);
    // Started by the caller (start(get_img_form_url(...))): shows the picture and stores it as PNG.
    Routine get_img_form_url(std::string url, ImageElement element, std::string file_name);
    void get_mp3(const std::string& url, ActionAudio action);
    void delete_all_data();

    // Language list (the language-pack manager's).
    void show_list_lang();
    void show_list_lang(ActionText call_func);

    // Fills the exit prompt's strip of the maker's other apps; installed by the app list.
    Action fill_exit_app_strip;

    bool is_develop() const { return model_app == ModelApp::Develope; }
    Services& services() { return services_; }

    void update(float dt) override;

private:
    void act_try_connect_internet();
    Routine get_img_form_url(std::string url, ImageElement element);
    Routine download_img_form_url(std::string url);
    Routine get_mp3_form_url(std::string url);
    std::optional<Image> read_cached_image(const std::string& name) const;
    void hide_all_panel();
    // A request the loading panel waits for: the back key that closes the panel gives up on it.
    struct LoadingRequest {
        LoadingRequest(Bramik& h, HttpRequest& r) : host(h), request(r) { host.loading_requests_.push_back(this); }
        ~LoadingRequest() { std::erase(host.loading_requests_, this); }
        LoadingRequest(const LoadingRequest&) = delete;
        LoadingRequest& operator=(const LoadingRequest&) = delete;
        Bramik& host;
        HttpRequest& request;
        bool cancelled = false;
    };
    Routine act_send(Form form, ActionText callback);
    Routine act_send_hide(Form form, ActionText callback);
    Routine act_request(Form form, ActionText callback, bool with_panel);
    // Tells the person whose request failed, in their language, what went wrong.
    void show_request_failed(HttpFailure failure);
    Routine act_try_connect(float seconds_to_wait, Action action);
    // The back key gives up on the requests the loading panel waits for; their callbacks never run.
    void cancel_loading_requests();
    std::vector<LoadingRequest*> loading_requests_;
    void show_box(const std::string& title, PictureRef icon);
    bool user_panel_open() const;
    void conditional_close(const Panel& own);
    void after_close_all();
    Bramik_game* game() const;

    Services& services_;
    SceneObject& self_;
};
