#include "app/runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <cmath>
#include <stdexcept>

#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/manager_location.h"
#include "platform/binder.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/picture_item_qt.h"
#include "platform/routine.h"
#include "platform/ui/element_qt.h"
#include "platform/ui/widgets.h"

namespace {
void walk(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    for (QQuickItem* c : item->childItems()) {
        f(c);
        walk(c, f);
    }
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

Runtime::Runtime(const Options& options, bool headless, std::span<const ComponentEntry> components)
    : headless_(headless), config_(Config::load(options.config)), culture_(options.locale) {
    if (!Culture::known(options.locale)) throw std::runtime_error("unknown locale " + options.locale + " (try en_US or vi_VN)");
    if (!options.server.empty()) {
        config_.set("framework.server_url_development", options.server);
        config_.set("framework.host_app", "Localhost");
    }
    if (options.develop) config_.set("framework.model_app", "Develope");
    if (options.game) config_.set("framework.type_app", "Game");

    data_dir_ = options.data_dir.empty() ? default_data_dir() : std::filesystem::path(options.data_dir);
    lock_ = std::make_unique<FolderLock>(data_dir_);  // makes the folder (0700) and checks it is this user's
    Log::instance().open_file(data_dir_ / "taximeter.log");
    log_listener_ = Log::instance().add_listener([this](std::string_view l) { log_lines_.emplace_back(l); });
    try {
        prefs_ = std::make_unique<Prefs>(data_dir_ / "prefs.sqlite");
        add_scene_members();
        backends_ = choose_backends(options, headless_, config_.text("framework.type_app") == "Game", loop_, data_dir_,
                                    table_);
        table_.add_member("log", [this] {
            nlohmann::ordered_json out = log_lines_;
            log_lines_.clear();
            return out;
        });
        table_.add_member("prefs", [this] {
            auto out = nlohmann::ordered_json::object();
            // The store's keys are unique: appended, not looked up, so the dump of years of trips stays linear.
            for (const auto& [k, v] : prefs_->all()) json::append_member(out, k, pref_json(v, culture_));
            return out;
        });
        files_ = std::make_unique<Files>(data_dir_);
        // The window comes before the services: the screen is its size. The scene is loaded into it below.
        register_scene_types();
        view_ = std::make_unique<QQuickView>();
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        view_->resize(static_cast<int>(config_.number("window.width", 480)), static_cast<int>(config_.number("window.height", 854)));
        view_->setTitle(QString::fromStdString(config_.text("window.title", "Taxi Meter")));
        view_->setColor(Qt::black);
        // Nearly everything the screens draw is blended (rounded boxes, texts, pictures), which a depth
        // buffer spares nothing; without it no pixel is depth-tested and no depth buffer is cleared,
        // which a software rasterizer (llvmpipe) pays for on every pixel of every frame.
        // A configuration of its own, not the window's copy: Qt 6.4 leaks the private part of a copied
        // configuration when it is changed (its copy keeps the shared count).
        QQuickGraphicsConfiguration graphics;
        graphics.setDepthBufferFor2D(false);
        view_->setGraphicsConfiguration(graphics);
        // Nor does the window's surface have a depth or stencil buffer: the renderer would still clear
        // both every frame, and with either llvmpipe cannot drop what an opaque draw covers. Stencil is
        // only for clips that are not upright rectangles; every clip in the screens is one (a scissor).
        QSurfaceFormat surface = view_->requestedFormat();
        surface.setDepthBufferSize(0);
        surface.setStencilBufferSize(0);
        view_->setFormat(surface);
        window_keys_ = std::make_unique<WindowKeys>(loop_.keys());
        view_->installEventFilter(window_keys_.get());
        // The scene's warnings (a broken binding, a missing property) belong in the app's log.
        view_->engine()->setOutputWarningsToStandardError(false);
        QObject::connect(view_->engine(), &QQmlEngine::warnings, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& w : warnings) log_line("Scene: " + w.toString().toStdString());
        });
        screen_ = choose_screen(headless_, *view_, table_);
        services_ = std::make_unique<Services>(Services{
            .loop = loop_,
            .prefs = *prefs_,
            .culture = culture_,
            .device = *backends_.device,
            .config = config_,
            .http = *backends_.http,
            .location = *backends_.location,
            .sounds = *backends_.sounds,
            .files = *files_,
            .credentials = *backends_.credentials,
            .gamepads = *backends_.gamepads,
            .music = *backends_.music,
            .screen = *screen_,
            .camera = *backends_.camera,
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
        binder.set_check_rows(options.check_rows);
        for (Component* c : made) c->bind(binder);
        if (!binder.ok()) {
            std::string msg = "the scene does not have what the app binds:";
            for (const auto& p : binder.problems()) msg += "\n  " + p;
            throw std::runtime_error(msg);
        }
        for (Component* c : made) c->add_driver_rows(table_);
        view_->show();
        if (options.scene.empty()) import_controls_after_first_frame();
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
    if (leave_scene_) (void)view_.release();
    else view_.reset();
    Log::instance().remove_listener(log_listener_);
    Log::instance().close_file();
}

void Runtime::import_controls_after_first_frame() {
    // The start scene uses no Qt Quick Controls; most panels and rows do, and importing them costs
    // about what the first frame does. Once that frame is drawn, the type loader's own thread imports
    // them while the app waits for its first tap, so the first panel opens as fast as the next.
    auto* once = new QObject(view_.get());
    QObject::connect(
        view_.get(), &QQuickWindow::afterRendering, once,
        [this, once] {
            if (once->property("done").toBool()) return;
            once->setProperty("done", true);
            new QQmlComponent(view_->engine(), QUrl(QStringLiteral("qrc:/qml/framework/ControlsAhead.qml")),
                              QQmlComponent::Asynchronous, once);
        },
        Qt::QueuedConnection);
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

bool Runtime::quit_requested() const { return backends_.scripted_device && backends_.scripted_device->quit_requested; }

std::vector<std::string>& Runtime::sounds_played() {
    if (!backends_.sounds_played) throw std::logic_error("this run plays real sound (no recorder)");
    return *backends_.sounds_played;
}

void Runtime::add_scene_members() {
    // What a person sees of the scene, by the kinds the binder knows the elements by.
    auto named = [this](const std::function<void(QQuickItem*, const std::string&)>& f) {
        walk(view_->rootObject(), [&](QQuickItem* i) {
            if (!i->objectName().isEmpty()) f(i, i->objectName().toStdString());
        });
    };
    table_.add_member("panels", [named] {
        auto out = nlohmann::ordered_json::object();
        named([&](QQuickItem* i, const std::string& name) {
            if (name.rfind("panel_", 0) == 0 || name == "Canvas_bramik") out[name] = i->isVisible();
        });
        return out;
    });
    table_.add_member("texts", [named] {
        auto out = nlohmann::ordered_json::array();
        named([&](QQuickItem* i, const std::string& name) {
            if (!i->isVisible() || !Text::fits(element_of(i))) return;
            // As the screen shows it: a password field's bullets, never what was typed.
            if (InputField::fits(element_of(i))) out.push_back({name, wrap<InputField>(i).shown_text()});
            else out.push_back({name, wrap<Text>(i).text()});
        });
        return out;
    });
    table_.add_member("buttons", [named] {
        auto out = nlohmann::ordered_json::array();
        named([&](QQuickItem* i, const std::string& name) {
            if (i->isVisible() && !Text::fits(element_of(i)) && Button::fits(element_of(i))) out.push_back(name);
        });
        return out;
    });
}

nlohmann::ordered_json Runtime::dump() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const DumpMember* p : table_.members()) out[p->member] = p->read();
    return out;
}
