#include "app/runtime.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <cmath>
#include <stdexcept>

#include "framework/core/bramik.h"
#include "framework/media/bramik_game.h"
#include "framework/services/bramik_lang.h"
#include "framework/services/bramik_lang_show.h"
#include "meter/app.h"
#include "meter/currency_list.h"
#include "meter/history.h"
#include "meter/km_list.h"
#include "meter/manager_location.h"
#include "platform/log.h"
#include "platform/picture_item.h"
#include "platform/scene.h"

namespace {
template <class E>
E config_enum(const Config& c, std::string_view path, E def) {
    const std::string name = c.text(path);
    if (name.empty()) return def;
    if (auto v = parse_enum<E>(name)) return *v;
    log_line("Configuration: " + std::string(path) + " has no value " + name + "; using " + std::string(enum_name(def)));
    return def;
}

void walk(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    for (QQuickItem* c : item->childItems()) {
        f(c);
        walk(c, f);
    }
}

bool is_text_item(QQuickItem* i) { return i->inherits("QQuickText") || i->inherits("QQuickTextInput"); }
bool is_button_item(QQuickItem* i) { return i->metaObject()->indexOfSignal("clicked()") >= 0; }
bool under(QQuickItem* i, QQuickItem* ancestor) {
    for (QQuickItem* p = i; p; p = p->parentItem())
        if (p == ancestor) return true;
    return false;
}

nlohmann::ordered_json pref_json(const Prefs::Value& v, const Culture& culture) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    // The float's shortest text, read as a double, prints as the float reads ("0.2", not 0.200000003).
    const float f = std::get<float>(v);
    if (!std::isfinite(f)) return culture.general(f);
    static const Culture plain("C");
    return std::stod(plain.general(f));
}
}  // namespace

std::filesystem::path default_data_dir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QStringLiteral(".taximeter");
    return std::filesystem::path(dir.toStdString());
}

Runtime::Runtime(const Options& options, bool headless)
    : headless_(headless), config_(Config::load(options.config)), culture_(options.locale) {
    if (!options.server.empty()) {
        config_.set("framework.server_url_development", options.server);
        config_.set("framework.host_app", "Localhost");
    }
    if (options.develop) config_.set("framework.model_app", "Develope");

    data_dir_ = options.data_dir.empty() ? default_data_dir() : std::filesystem::path(options.data_dir);
    std::error_code ec;
    std::filesystem::create_directories(data_dir_, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + data_dir_.string() + ": " + ec.message());
    Log::instance().open_file(data_dir_ / "taximeter.log");
    log_listener_ = Log::instance().add_listener([this](std::string_view l) { log_lines_.emplace_back(l); });
    try {
        prefs_ = std::make_unique<Prefs>(data_dir_ / "prefs.sqlite");

        if (headless_) {
            auto d = std::make_unique<ScriptedDevice>();
            scripted_device_ = d.get();
            device_ = std::move(d);
            click_ = std::make_unique<RecordedSound>("click", &sounds_);
        } else {
            device_ = std::make_unique<QtDevice>();
            click_ = make_qt_sound("click");
        }
        http_ = make_qt_http();
        services_ = std::make_unique<Services>(Services{loop_, *prefs_, culture_, *device_, config_, *http_});

        PictureItem::register_type();
        view_ = std::make_unique<QQuickView>();
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        view_->resize(static_cast<int>(config_.number("window.width", 480)), static_cast<int>(config_.number("window.height", 854)));
        view_->setTitle(QString::fromStdString(config_.text("window.title", "Taxi Meter")));
        view_->setColor(Qt::black);
        view_->setSource(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
        if (view_->status() != QQuickView::Ready || !view_->rootObject()) {
            std::string msg = "the scene could not be loaded:";
            for (const auto& e : view_->errors()) msg += "\n  " + e.toString().toStdString();
            throw std::runtime_error(msg);
        }

        bramik_object_ = std::make_unique<SceneObject>("Bramik", loop_);
        bramik_ = &bramik_object_->add<Bramik>(*services_, *bramik_object_);
        lang_ = &bramik_object_->add<Bramik_lang>(loop_, *prefs_);
        bramik_object_->add<Bramik_game>(&loop_);
        app_object_ = std::make_unique<SceneObject>("App", loop_);
        app_ = &app_object_->add<App>(*services_, *app_object_);
        app_object_->add<Manager_location>(&loop_);
        app_object_->add<Km_list>(*services_, *app_object_);
        app_object_->add<History>(*services_, *app_object_);
        app_object_->add<Currency_list>(loop_, *prefs_);

        bind();
        view_->show();
        app_->start();
    } catch (...) {
        // Nothing half made may keep listening to the log or writing into this data folder.
        app_object_.reset();
        bramik_object_.reset();
        view_.reset();
        Log::instance().remove_listener(log_listener_);
        Log::instance().close_file();
        throw;
    }
}

Runtime::~Runtime() {
    // Components go before the scene they point into.
    app_object_.reset();
    bramik_object_.reset();
    view_.reset();
    Log::instance().remove_listener(log_listener_);
    Log::instance().close_file();
}

void Runtime::bind() {
    const Scene s(view_->rootObject());
    const Config& c = config_;
    Bramik& b = *bramik_;

    b.Canvas_bramik = s.get<Panel>("Canvas_bramik");
    b.host_app = config_enum(c, "framework.host_app", Host::Localhost);
    b.model_app = config_enum(c, "framework.model_app", ModelApp::Publish);
    b.os_app = config_enum(c, "framework.os_app", OS::Android);
    b.store_public = config_enum(c, "framework.store_public", Store::Google_Play);
    b.type_app = config_enum(c, "framework.type_app", TypeApp::App);
    b.type_rate = config_enum(c, "framework.type_rate", TypeRate::Market_Android);
    b.url_production = c.text("framework.server_url_production");
    b.url_development = c.text("framework.server_url_development");
    b.path_php_file_action = c.text("framework.path_php_file_action");
    b.link_share_app = c.text("framework.link_share_app");
    b.WindowUWP_ProductId = c.text("framework.WindowUWP_ProductId");
    b.Bramikstore_AppId = c.text("framework.Bramikstore_AppId");
    b.color_highlight = c.color("framework.color_highlight", b.color_highlight);
    b.check_lost_internet = c.flag("framework.check_lost_internet", false);
    b.auto_open_rate_store = c.flag("framework.auto_open_rate_store", true);
    b.emp_change_color = s.all<ImageElement>("emp_change_color");

    b.panel_box = s.get<Panel>("panel_box");
    b.panel_msg = s.get<Panel>("panel_msg");
    b.panel_loading = s.get<Panel>("panel_loading");
    b.panel_exit = s.get<Panel>("panel_exit");
    b.panel_search = s.get<Panel>("panel_search");
    // Screens of features that this build does not carry yet.
    b.panel_account_login = s.opt<Panel>("panel_account_login");
    b.panel_account_lost_password = s.opt<Panel>("panel_account_lost_password");
    b.panel_rate = s.opt<Panel>("panel_rate");
    b.panel_share = s.opt<Panel>("panel_share");
    b.panel_ads = s.opt<Panel>("panel_ads");

    b.icon_msg_img = s.get<ImageElement>("icon_msg_img");
    b.msg_title = s.get<Text>("msg_title");
    b.msg_txt = s.get<Text>("msg_txt");
    b.panel_msg_btn = s.get<Container>("panel_msg_btn");
    b.msg_btn_template = s.tmpl("btn_msg");
    b.icon_msg_alert = asset_picture("icon_msg_alert");
    b.icon_msg_error = asset_picture("icon_msg_error");
    b.icon_msg_success = asset_picture("icon_msg_success");
    b.txt_box_title = s.get<Text>("txt_box_title");
    b.img_box_icon = s.get<ImageElement>("img_box_icon");
    b.button_box_close = s.get<Button>("button_box_close");
    b.button_box_search = s.get<Button>("button_box_search");
    b.area_body_box = s.get<Container>("area_body_box");
    b.scroll_box = s.get<ScrollView>("scroll_box");
    b.slider_loading = s.get<ProgressBar>("slider_loading");
    b.inp_search = s.get<InputField>("inp_search");
    b.txt_search_tip = s.get<Text>("txt_search_tip");
    b.panel_exit_app_other = s.get<Panel>("panel_exit_app_other");
    b.area_app_other_exit = s.get<Container>("area_app_other_exit");
    b.lang = lang_;

    b.button_box_close.on_click([&b] { b.hide_box(); });
    b.button_box_search.on_click([&b] { b.btn_list_box_search(); });
    s.get<Button>("hide_msg").on_click([&b] { b.hide_msg(); });
    s.get<Button>("hide_search").on_click([&b] { b.hide_search(); });
    s.get<Button>("app_exit").on_click([&b] { b.app_exit(); });
    s.get<Button>("close").on_click([&b] { b.close(); });
    b.inp_search.on_done([&b] { b.inp_done_search(); });

    // Screen texts that follow the language pack carry their key in the scene (langKey): the overlay's
    // belong to the framework, the rest to the app.
    lang_show_ = std::make_unique<Bramik_lang_show>();
    QQuickItem* canvas = b.Canvas_bramik.item();
    walk(view_->rootObject(), [&](QQuickItem* i) {
        const QString key = i->property("langKey").toString();
        if (key.isEmpty() || !is_text_item(i)) return;
        if (canvas && under(i, canvas)) {
            lang_->key.push_back(key.toStdString());
            lang_->emp_val.emplace_back(i);
        } else {
            lang_show_->key.push_back(key.toStdString());
            lang_show_->emp.emplace_back(i);
        }
    });
    b.emp_show_lang = lang_show_.get();

    App& a = *app_;
    a.panel_main = s.get<Panel>("panel_main");
    a.panel_setting = s.get<Panel>("panel_setting");
    a.history = app_object_->get<History>();
    a.sp_digit_number.clear();
    for (int i = 0; i < 13; ++i) a.sp_digit_number.push_back(asset_picture("glyph_" + std::to_string(i)));
    a.sp_taxi_play = asset_picture("sp_taxi_play");
    a.sp_taxi_pause = asset_picture("sp_taxi_pause");
    a.obj_digit_n = s.tmpl("obj_digit_n");
    a.bramik = bramik_;
    const auto areas = s.all<Container>("area_digit");
    if (areas.size() != a.digit_control.size()) log_line("Scene: the meter needs four digit areas");
    for (size_t i = 0; i < a.digit_control.size() && i < areas.size(); ++i) {
        a.digit_control[i].area_digit = areas[i];
        a.digit_control[i].color_change =
            c.color("meter.digit_color_change." + std::to_string(i), a.digit_control[i].color_change);
    }
    a.sound_click = click_.get();
    a.btn_obj_stop = s.get<Button>("btn_obj_stop");
    a.btn_obj_new_guest = s.get<Button>("btn_obj_new_guest");
    a.btn_obj_print = s.get<Button>("btn_obj_print");
    a.btn_obj_play = s.get<Button>("btn_obj_play");
    a.img_btn_play = s.get<ImageElement>("img_btn_play");
    a.txt_btn_play = s.get<Text>("txt_btn_play");
    a.inp_setting_price_km = s.get<InputField>("inp_setting_price_km");
    a.p_lot_test = c.floats("meter.p_lot_test");
    a.p_lat_test = c.floats("meter.p_lat_test");

    a.btn_obj_play.on_click([&a] { a.btn_play(); });
    a.btn_obj_stop.on_click([&a] { a.btn_stop(); });
    a.btn_obj_new_guest.on_click([&a] { a.btn_new_guest(); });
    a.btn_obj_print.on_click([&a] { a.btn_print_invoice_printing(); });
    s.get<Button>("btn_show_setting").on_click([&a] { a.btn_show_setting(); });
    s.get<Button>("btn_closer_setting").on_click([&a] { a.btn_closer_setting(); });
    a.inp_setting_price_km.on_done([&a] { a.on_done_update_price_km(); });
    s.get<Button>("btn_show_history").on_click([&a] { a.btn_show_history(); });
    s.get<Button>("btn_close_history").on_click([&a] { a.btn_close_history(); });
    s.get<Button>("btn_del_log_Invoice").on_click([&a] { a.btn_del_log_Invoice(); });

    app_object_->get<Km_list>()->bind(s);
    app_object_->get<History>()->bind(s);
    Currency_list& cur = *app_object_->get<Currency_list>();
    cur.txt_icon_setting_currency = s.get<Text>("txt_icon_setting_currency");
    cur.txt_icon_fare_currency_symbol = s.get<Text>("txt_icon_fare_currency_symbol");
    cur.txt_icon_fare_currency_name = s.get<Text>("txt_icon_fare_currency_name");
}

void Runtime::step(float dt) {
    loop_.step(dt);
    // Rows destroyed in this frame leave memory now, and bindings and layouts catch up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool Runtime::quit_requested() const { return scripted_device_ && scripted_device_->quit_requested; }

nlohmann::ordered_json Runtime::dump() {
    nlohmann::ordered_json out;
    auto display = nlohmann::ordered_json::array();
    for (int i = 0; i < 4; ++i) display.push_back(app_->read_digit(i));
    out["display"] = display;

    auto panels = nlohmann::ordered_json::object();
    auto texts = nlohmann::ordered_json::array();
    auto buttons = nlohmann::ordered_json::array();
    QQuickItem* root = view_->rootObject();
    walk(root, [&](QQuickItem* i) {
        const QString name = i->objectName();
        if (name.isEmpty()) return;
        if (name.startsWith(QStringLiteral("panel_")) || name == QStringLiteral("Canvas_bramik"))
            panels[name.toStdString()] = i->isVisible();
        if (!i->isVisible()) return;
        if (is_text_item(i)) texts.push_back({name.toStdString(), i->property("text").toString().toStdString()});
        else if (is_button_item(i)) buttons.push_back(name.toStdString());
    });
    out["panels"] = panels;
    out["texts"] = texts;
    out["buttons"] = buttons;
    auto links = nlohmann::ordered_json::array();
    if (scripted_device_) {
        for (const auto& l : scripted_device_->links) links.push_back(l);
        scripted_device_->links.clear();
    }
    out["links"] = links;
    out["log"] = log_lines_;
    log_lines_.clear();
    out["sounds"] = sounds_;
    sounds_.clear();
    auto prefs = nlohmann::ordered_json::object();
    for (const auto& [k, v] : prefs_->all()) prefs[k] = pref_json(v, culture_);
    out["prefs"] = prefs;
    return out;
}
