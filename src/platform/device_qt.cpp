#include "platform/device.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

#include "platform/log.h"

int uniform_int(std::mt19937& rng, int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, max_exclusive - 1)(rng);
}

int ScriptedDevice::random_range(int min, int max_exclusive) { return uniform_int(rng_, min, max_exclusive); }

namespace {
// The machine identifier is a secret of the system's (any program may derive from it, none should hand
// it out), so the server gets an app-specific key derived from it, as systemd recommends.
std::string app_specific_id(const QByteArray& machine_id) {
    return QMessageAuthenticationCode::hash("bramik-taximeter", machine_id, QCryptographicHash::Sha256)
        .toHex()
        .left(32)
        .toStdString();
}

// Without a machine identifier: a random one, made once and kept in the data folder.
std::string stored_random_id(const std::filesystem::path& data_dir) {
    if (data_dir.empty()) return QUuid::createUuid().toString(QUuid::Id128).toStdString();
    QFile f(QString::fromStdString((data_dir / "device_id").string()));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray kept = f.readAll().trimmed();
        if (kept.size() == 32) return kept.toStdString();
        f.close();
    }
    const QByteArray made = QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(made);
    return made.toStdString();
}
}  // namespace

std::string language_name_of(const std::string& locale_name) {
    return QLocale::languageToString(QLocale(QString::fromStdString(locale_name)).language()).toStdString();
}

QtDevice::QtDevice(std::filesystem::path data_dir) : rng_(std::random_device{}()) {
    const QByteArray machine = QSysInfo::machineUniqueId();
    device_id_ = machine.isEmpty() ? stored_random_id(data_dir) : app_specific_id(machine);
}

std::string QtDevice::package_id() const {
    // The desktop entry's name is the app's id on a desktop (and on Wayland); Android gives its package.
    QString id = QGuiApplication::desktopFileName();
    if (id.isEmpty()) id = QCoreApplication::applicationName();
    return id.toStdString();
}

std::string QtDevice::system_language() const {
    return QLocale::languageToString(QLocale::system().language()).toStdString();
}

QtDevice::~QtDevice() {
    keep_screen_awake(false);
    replies_.reset();  // an answer still on its way reaches no one (the bus lets go when the app ends)
}

int QtDevice::random_range(int min, int max_exclusive) { return uniform_int(rng_, min, max_exclusive); }

namespace {
QDBusMessage saver_call(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}
}  // namespace

void QtDevice::keep_screen_awake(bool on) {
    awake_wanted_ = on;
    // Desktop sessions offer the freedesktop screen-saver interface; where there is none (a bare in-car
    // unit, a server) the screen has no saver to hold off and the call fails, which needs nothing done.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    if (on && inhibit_cookie_ == 0 && !inhibit_asked_) {
        // Asked without waiting for the answer: the start (which asks) does not hold on the session bus,
        // nor on a saver service being started for the call.
        QDBusMessage m = saver_call(QStringLiteral("Inhibit"));
        m << QStringLiteral("taximeter") << QStringLiteral("A trip is being metered");
        if (!replies_) replies_ = std::make_unique<QObject>();
        inhibit_asked_ = true;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(m), replies_.get());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, replies_.get(), [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            inhibit_asked_ = false;
            const QDBusPendingReply<uint> r = *w;
            if (!r.isError()) inhibit_cookie_ = r.value();
            if (!awake_wanted_) keep_screen_awake(false);  // let go while the answer was on its way
        });
    } else if (!on && inhibit_cookie_ != 0) {
        QDBusMessage m = saver_call(QStringLiteral("UnInhibit"));
        m << inhibit_cookie_;
        bus.call(m);
        inhibit_cookie_ = 0;
    }
}

void QtDevice::quit() { QCoreApplication::exit(0); }

bool QtDevice::open_link(const std::string& url) {
    if (QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) return true;
    log_line("No app could open the link");
    return false;
}

bool QtDevice::internet_reachable() const {
    // The system's own reading where Qt has a backend for it (NetworkManager, GLib); once is enough to
    // try loading one.
    static const bool have_backend = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (auto* info = QNetworkInformation::instance(); have_backend && info) {
        switch (info->reachability()) {
            case QNetworkInformation::Reachability::Online:
            case QNetworkInformation::Reachability::Site:
            case QNetworkInformation::Reachability::Local:
                return true;
            case QNetworkInformation::Reachability::Disconnected:
                return false;
            case QNetworkInformation::Reachability::Unknown:
                break;  // the backend cannot tell: look at the interfaces
        }
    }
    // No usable network: no interface but loopback is up and running.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
            !f.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}
