#include "app/runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <cmath>
#include <stdexcept>

#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/manager_location.h"
#include "platform/binder.h"
#include "platform/log.h"
#include "platform/picture_item_qt.h"
#include "platform/routine.h"
#include "platform/ui/element_qt.h"

namespace {
void walk(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    for (QQuickItem* c : item->childItems()) {
        f(c);
        walk(c, f);
    }
}

bool is_text_item(QQuickItem* i) { return i->inherits("QQuickText") || i->inherits("QQuickTextInput"); }
bool is_button_item(QQuickItem* i) { return i->metaObject()->indexOfSignal("clicked()") >= 0; }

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

Runtime::Runtime(const Options& options, bool headless, std::span<const ComponentEntry> components)
    : headless_(headless), config_(Config::load(options.config)), culture_(options.locale) {
    if (!Culture::known(options.locale)) throw std::runtime_error("unknown locale " + options.locale + " (try en_US or vi_VN)");
    if (!options.server.empty()) {
        config_.set("framework.server_url_development", options.server);
        config_.set("framework.host_app", "Localhost");
    }
    if (options.develop) config_.set("framework.model_app", "Develope");

    data_dir_ = options.data_dir.empty() ? default_data_dir() : std::filesystem::path(options.data_dir);
    std::error_code ec;
    std::filesystem::create_directories(data_dir_, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + data_dir_.string() + ": " + ec.message());
    lock_ = std::make_unique<FolderLock>(data_dir_);
    Log::instance().open_file(data_dir_ / "taximeter.log");
    log_listener_ = Log::instance().add_listener([this](std::string_view l) { log_lines_.emplace_back(l); });
    try {
        prefs_ = std::make_unique<Prefs>(data_dir_ / "prefs.sqlite");

        if (headless_) {
            auto d = std::make_unique<ScriptedDevice>();
            // The scripted phone speaks the language of the culture it was given.
            if (!options.locale.empty()) d->language = language_name_of(options.locale);
            scripted_device_ = d.get();
            d->online = !options.offline;
            device_ = std::move(d);
            sound_maker_ = std::make_unique<RecordedSounds>(&sounds_);
        } else {
            device_ = std::make_unique<QtDevice>(data_dir_);
            sound_maker_ = make_qt_sounds();
        }
        http_ = make_qt_http();
        if (headless_ && options.location.empty()) {
            auto l = std::make_unique<ScriptedLocation>();
            scripted_location_ = l.get();
            location_ = std::move(l);
        } else {
            std::string error;
            std::function<double()> clock;
            if (headless_) clock = [this] { return loop_.time(); };  // a recorded drive plays by stepped time
            location_ = make_qt_location(options.location.empty() ? "system" : options.location, clock, error);
            if (!location_) throw std::runtime_error(error);
        }
        files_ = std::make_unique<Files>(data_dir_);
        services_ = std::make_unique<Services>(
            Services{loop_, *prefs_, culture_, *device_, config_, *http_, *location_, *sound_maker_, *files_});

        register_scene_types();
        view_ = std::make_unique<QQuickView>();
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        view_->resize(static_cast<int>(config_.number("window.width", 480)), static_cast<int>(config_.number("window.height", 854)));
        view_->setTitle(QString::fromStdString(config_.text("window.title", "Taxi Meter")));
        view_->setColor(Qt::black);
        // The scene's warnings (a broken binding, a missing property) belong in the app's log.
        view_->engine()->setOutputWarningsToStandardError(false);
        QObject::connect(view_->engine(), &QQmlEngine::warnings, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& w : warnings) log_line("Scene: " + w.toString().toStdString());
        });
        view_->setSource(options.scene.empty() ? QUrl(QStringLiteral("qrc:/qml/Main.qml"))
                                               : QUrl::fromLocalFile(QString::fromStdString(options.scene)));
        if (view_->status() != QQuickView::Ready || !view_->rootObject()) {
            std::string msg = "the scene could not be loaded:";
            for (const auto& e : view_->errors()) msg += "\n  " + e.toString().toStdString();
            throw std::runtime_error(msg);
        }

        std::vector<Component*> made;
        for (const ComponentEntry& e : components) made.push_back(&e.make(*services_, object_for(e.object)));
        Binder binder{element_of(view_->rootObject())};
        for (Component* c : made) c->bind(binder);
        if (!binder.ok()) {
            std::string msg = "the scene does not have what the app binds:";
            for (const auto& p : binder.problems()) msg += "\n  " + p;
            throw std::runtime_error(msg);
        }
        view_->show();
        for (Component* c : made) c->begin();
    } catch (...) {
        // Nothing half made may keep listening to the log or writing into this data folder.
        while (!objects_.empty()) objects_.pop_back();
        view_.reset();
        Log::instance().remove_listener(log_listener_);
        Log::instance().close_file();
        throw;
    }
}

Runtime::~Runtime() {
    // Components go before the scene they point into, the last made first.
    while (!objects_.empty()) objects_.pop_back();
    view_.reset();
    Log::instance().remove_listener(log_listener_);
    Log::instance().close_file();
}

SceneObject& Runtime::object_for(std::string_view name) {
    if (SceneObject* o = object(name)) return *o;
    objects_.push_back(std::make_unique<SceneObject>(std::string(name), loop_));
    return *objects_.back();
}

SceneObject* Runtime::object(std::string_view name) {
    for (auto& o : objects_)
        if (o->name() == name) return o.get();
    return nullptr;
}

App& Runtime::app() {
    SceneObject* o = object("App");
    App* a = o ? o->get<App>() : nullptr;
    if (!a) throw std::logic_error("this run has no meter (App)");
    return *a;
}

Bramik& Runtime::bramik() {
    SceneObject* o = object("Bramik");
    Bramik* b = o ? o->get<Bramik>() : nullptr;
    if (!b) throw std::logic_error("this run has no framework host (Bramik)");
    return *b;
}

Manager_location& Runtime::tracker() {
    SceneObject* o = object("App");
    Manager_location* t = o ? o->get<Manager_location>() : nullptr;
    if (!t) throw std::logic_error("this run has no location tracker (Manager_location)");
    return *t;
}

void Runtime::step(float dt) {
    loop_.step(dt);
    // Rows destroyed in this frame leave memory now, and bindings and layouts catch up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool Runtime::settle(std::chrono::milliseconds limit) {
    QElapsedTimer t;
    t.start();
    // A routine whose request finished goes on in the frame after, and what it starts (a list's icon
    // downloads) is waited for too, even when loopback answers it within that frame: at rest is a frame
    // that began and ended with nothing in flight and made no request.
    while (t.elapsed() < limit.count() && !quit_requested()) {
        const bool before = Pending::any_in_flight();
        const auto made = Pending::made();
        step(1.0f / 60.0f);
        if (!before && made == Pending::made() && !Pending::any_in_flight()) return true;
    }
    return false;
}

bool Runtime::quit_requested() const { return scripted_device_ && scripted_device_->quit_requested; }

nlohmann::ordered_json Runtime::dump() {
    nlohmann::ordered_json out;
    auto display = nlohmann::ordered_json::array();
    if (SceneObject* o = object("App"); o && o->get<App>())
        for (int i = 0; i < 4; ++i) display.push_back(app().read_digit(i));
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
    // The tracker, in the float values it keeps: what the meter's distance is made of.
    if (SceneObject* o = object("App"); o && o->get<Manager_location>()) {
        static constexpr const char* kStatus[] = {"stopped", "initializing", "running", "failed"};
        const Manager_location& t = *o->get<Manager_location>();
        nlohmann::ordered_json loc;
        loc["status"] = kStatus[static_cast<int>(location_->status())];
        loc["held"] = {t.latA, t.lonA};
        loc["overallDistance"] = t.overallDistance;
        out["location"] = loc;
    }
    return out;
}
