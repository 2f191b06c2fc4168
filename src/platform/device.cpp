#include "platform/device.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QUrl>

#include "platform/log.h"

int uniform_int(std::mt19937& rng, int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, max_exclusive - 1)(rng);
}

int ScriptedDevice::random_range(int min, int max_exclusive) { return uniform_int(rng_, min, max_exclusive); }

QtDevice::QtDevice() : rng_(std::random_device{}()) {}

QtDevice::~QtDevice() { keep_screen_awake(false); }

int QtDevice::random_range(int min, int max_exclusive) { return uniform_int(rng_, min, max_exclusive); }

void QtDevice::keep_screen_awake(bool on) {
    // Desktop sessions offer the freedesktop screen-saver interface; where there is none (a bare in-car
    // unit, a server) the screen has no saver to hold off and nothing needs doing.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!saver.isValid()) return;
    if (on && inhibit_cookie_ == 0) {
        QDBusReply<std::uint32_t> r = saver.call(QStringLiteral("Inhibit"), QStringLiteral("taximeter"),
                                                 QStringLiteral("A trip is being metered"));
        if (r.isValid()) inhibit_cookie_ = r.value();
    } else if (!on && inhibit_cookie_ != 0) {
        saver.call(QStringLiteral("UnInhibit"), inhibit_cookie_);
        inhibit_cookie_ = 0;
    }
}

void QtDevice::quit() { QCoreApplication::exit(0); }

void QtDevice::open_link(const std::string& url) {
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) log_line("No app could open the link");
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
