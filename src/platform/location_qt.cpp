#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/location.h"
#include "platform/devices.h"

namespace {
constexpr quint16 kGpsdPort = 2947;
// A consumer receiver's range error, metres. NMEA gives only the dilution of precision (HDOP); Qt's NMEA
// reader turns it into a horizontal accuracy of 2 x HDOP x this, about a 95 % radius.
constexpr double kUserRangeError = 5.0;

double attribute(const QGeoPositionInfo& i, QGeoPositionInfo::Attribute a) {
    return i.hasAttribute(a) ? i.attribute(a) : LocationFix::kUnknown;
}

// What a fix carries beside its position, in the interface's units.
RecordedFix recorded(const QGeoPositionInfo& i, double offset_s) {
    RecordedFix r{offset_s, i.coordinate().latitude(), i.coordinate().longitude()};
    if (i.timestamp().isValid()) r.time_s = static_cast<double>(i.timestamp().toMSecsSinceEpoch()) / 1000.0;
    r.speed = attribute(i, QGeoPositionInfo::GroundSpeed);
    r.course = attribute(i, QGeoPositionInfo::Direction);
    r.accuracy = attribute(i, QGeoPositionInfo::HorizontalAccuracy);
    return r;
}

// What the Qt sources share: status, the last fix, and the update distance applied as a phone's location
// service applies it.
class QtLocation : public Location {
public:
    // No permission system under Qt 6.4 on the desktop: location counts as enabled unless the source
    // itself refused access; asking again lets the next start try once more.
    bool enabled_by_user() const override { return !denied_; }
    void request_permission(const std::string& /*name*/) override { denied_ = false; }
    void start(float /*accuracy_m*/, float update_distance_m) override {
        update_distance_ = update_distance_m;
        if (status_ == LocationStatus::Stopped || status_ == LocationStatus::Failed) {
            status_ = LocationStatus::Initializing;
            begin();
        }
    }
    // Reading the service first catches up with the time that has passed (a stepped recorded drive).
    LocationStatus status() const override {
        self().catch_up();
        return status_;
    }
    bool has_fix() const override {
        self().catch_up();
        return fixed_;
    }
    LocationFix last_fix() const override {
        self().catch_up();
        return fix_;
    }
    std::uint64_t heard() const override {
        self().catch_up();
        return heard_;
    }

protected:
    virtual void begin() = 0;
    virtual void catch_up() {}

    void offer(const QGeoPositionInfo& i) { offer(recorded(i, 0)); }
    // A fix replaces the last one only when it lies at least the update distance away from it.
    void offer(const RecordedFix& r) {
        const QGeoCoordinate c(r.latitude, r.longitude);
        if (!c.isValid()) return;
        ++heard_;
        status_ = LocationStatus::Running;
        if (fixed_ && last_.distanceTo(c) < update_distance_) return;
        last_ = c;
        LocationFix f;
        f.latitude = static_cast<float>(c.latitude());
        f.longitude = static_cast<float>(c.longitude());
        f.time_s = r.time_s;
        f.speed = r.speed;
        f.course = r.course;
        f.accuracy = r.accuracy;
        f.serial = fix_.serial + 1;
        fix_ = f;
        fixed_ = true;
    }
    void fail(const std::string& why) {
        status_ = LocationStatus::Failed;
        device_log("Location: " + why);
    }
    void deny() {
        denied_ = true;
        fail("access to the position was refused");
    }

    LocationStatus status_ = LocationStatus::Stopped;

private:
    QtLocation& self() const { return const_cast<QtLocation&>(*this); }

    bool denied_ = false;
    double update_distance_ = 0;
    QGeoCoordinate last_;
    LocationFix fix_;
    bool fixed_ = false;
    std::uint64_t heard_ = 0;
};

// The platform's default source (GeoClue on Linux desktops and phones).
class SystemLocation : public QtLocation {
protected:
    void begin() override {
        source_.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
        if (!source_) return fail("no position source on this system");
        source_->setPreferredPositioningMethods(QGeoPositionInfoSource::SatellitePositioningMethods);
        QObject::connect(source_.get(), &QGeoPositionInfoSource::positionUpdated, source_.get(),
                         [this](const QGeoPositionInfo& i) { offer(i); });
        QObject::connect(source_.get(), &QGeoPositionInfoSource::errorOccurred, source_.get(),
                         [this](QGeoPositionInfoSource::Error e) {
                             if (e == QGeoPositionInfoSource::AccessError) return deny();
                             // A timeout only says no fix came yet; one may still come.
                             if (e != QGeoPositionInfoSource::UpdateTimeoutError) fail("the position source failed");
                         });
        source_->startUpdates();
    }

private:
    std::unique_ptr<QGeoPositionInfoSource> source_;
};

// A running gpsd: its NMEA over TCP, read by Qt's NMEA source in real time.
class GpsdLocation : public QtLocation {
public:
    GpsdLocation(QString host, quint16 port) : host_(std::move(host)), port_(port) {}
    ~GpsdLocation() override {
        nmea_.reset();  // it reads from the socket
        socket_.reset();
    }

protected:
    void begin() override {
        nmea_.reset();
        socket_ = std::make_unique<QTcpSocket>();
        nmea_ = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::RealTimeMode);
        nmea_->setUserEquivalentRangeError(kUserRangeError);
        QObject::connect(nmea_.get(), &QGeoPositionInfoSource::positionUpdated, nmea_.get(),
                         [this](const QGeoPositionInfo& i) { offer(i); });
        QObject::connect(socket_.get(), &QTcpSocket::connected, socket_.get(), [this] {
            // gpsd sends nothing until asked; NMEA only, its JSON reports would be noise to the reader.
            socket_->write(R"(?WATCH={"enable":true,"nmea":true})"
                           "\n");
            nmea_->setDevice(socket_.get());
            nmea_->startUpdates();
        });
        QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, socket_.get(), [this](QAbstractSocket::SocketError) {
            fail("gpsd at " + where() + ": " + socket_->errorString().toStdString());
        });
        socket_->connectToHost(host_, port_);
    }

private:
    std::string where() const { return host_.toStdString() + ":" + std::to_string(port_); }

    QString host_;
    quint16 port_;
    std::unique_ptr<QTcpSocket> socket_;
    std::unique_ptr<QNmeaPositionInfoSource> nmea_;
};

// A recorded drive played at the pace of its own timestamps (Qt's simulation mode), for the window.
class NmeaReplayLocation : public QtLocation {
public:
    explicit NmeaReplayLocation(QString file) : file_(std::move(file)) {}
    ~NmeaReplayLocation() override { nmea_.reset(); }

protected:
    void begin() override {
        if (QFileInfo(file_).exists() && !QFileInfo(file_).isFile())
            return fail("the recorded drive " + file_.fileName().toStdString() + " is not a plain file");
        if (!file_.open(QIODevice::ReadOnly)) {
            return fail("cannot read the recorded drive " + file_.fileName().toStdString() + ": " +
                        file_.errorString().toStdString());
        }
        nmea_ = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::SimulationMode);
        nmea_->setUserEquivalentRangeError(kUserRangeError);
        nmea_->setDevice(&file_);
        QObject::connect(nmea_.get(), &QGeoPositionInfoSource::positionUpdated, nmea_.get(),
                         [this](const QGeoPositionInfo& i) { offer(i); });
        nmea_->startUpdates();
    }

private:
    QFile file_;
    std::unique_ptr<QNmeaPositionInfoSource> nmea_;
};

// A sequential device that hands the NMEA reader the lines written into it, so a whole file can be read
// through Qt's parser at once.
class LineFeed : public QIODevice {
public:
    LineFeed() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return buffer_.size() + QIODevice::bytesAvailable(); }
    bool canReadLine() const override { return buffer_.contains('\n') || QIODevice::canReadLine(); }
    void push(const QByteArray& line) {
        buffer_ += line;
        emit readyRead();
    }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 n = std::min<qint64>(max, buffer_.size());
        std::memcpy(data, buffer_.constData(), static_cast<size_t>(n));
        buffer_.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray buffer_;
};

// A recorded drive played by the app's stepped time: the file is read through Qt's NMEA reader once,
// and each fix is handed on when the stepped time has passed its timestamp (the first fix at start).
class NmeaSteppedLocation : public QtLocation {
public:
    NmeaSteppedLocation(QString file, std::function<double()> clock) : file_(std::move(file)), clock_(std::move(clock)) {}

protected:
    void begin() override {
        std::string error;
        fixes_ = read_recorded_fixes(file_.toStdString(), error);
        next_ = 0;
        if (!error.empty()) return fail(error);
        if (fixes_.empty()) return fail("the recorded drive " + file_.toStdString() + " holds no position fix");
        started_at_ = clock_();
    }
    void catch_up() override {
        if (status_ == LocationStatus::Stopped || status_ == LocationStatus::Failed) return;
        const double t = clock_() - started_at_;
        for (; next_ < fixes_.size() && fixes_[next_].offset_s <= t; ++next_) offer(fixes_[next_]);
    }

private:
    QString file_;
    std::function<double()> clock_;
    std::vector<RecordedFix> fixes_;
    size_t next_ = 0;
    double started_at_ = 0;
};
}  // namespace

std::vector<RecordedFix> read_recorded_fixes(const std::string& file, std::string& error) {
    QFile f(QString::fromStdString(file));
    // A device (a serial receiver, /dev/zero) never ends: a recorded drive is a plain file.
    if (QFileInfo(f).exists() && !QFileInfo(f).isFile()) {
        error = "the recorded drive " + file + " is not a plain file";
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot read the recorded drive " + file + ": " + f.errorString().toStdString();
        return {};
    }
    std::vector<QGeoPositionInfo> infos;
    LineFeed feed;
    QNmeaPositionInfoSource reader(QNmeaPositionInfoSource::RealTimeMode);
    reader.setUserEquivalentRangeError(kUserRangeError);
    reader.setDevice(&feed);
    QObject::connect(&reader, &QGeoPositionInfoSource::positionUpdated,
                     [&infos](const QGeoPositionInfo& i) { infos.push_back(i); });
    reader.startUpdates();
    while (!f.atEnd()) feed.push(f.readLine());
    // The reader hands on a time's fix once the next time shows up; the last one after a short delay of
    // its own.
    QEventLoop wait;
    QObject::connect(&reader, &QGeoPositionInfoSource::positionUpdated, &wait, &QEventLoop::quit);
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    reader.stopUpdates();

    std::vector<RecordedFix> out;
    QDateTime first;
    double last_offset = 0;
    for (const QGeoPositionInfo& i : infos) {
        if (!i.coordinate().isValid()) continue;
        double offset = last_offset;
        if (i.timestamp().isValid()) {
            if (!first.isValid()) first = i.timestamp();
            offset = std::max(last_offset, static_cast<double>(first.msecsTo(i.timestamp())) / 1000.0);
        }
        out.push_back(recorded(i, offset));
        last_offset = offset;
    }
    return out;
}

std::unique_ptr<Location> make_qt_location(const std::string& source, std::function<double()> stepped_clock,
                                           std::string& error) {
    const QString s = QString::fromStdString(source);
    if (s == QLatin1String("system")) return std::make_unique<SystemLocation>();
    if (s == QLatin1String("gpsd")) return std::make_unique<GpsdLocation>(QStringLiteral("127.0.0.1"), kGpsdPort);
    if (s.startsWith(QLatin1String("gpsd://"))) {
        const QUrl url(s, QUrl::StrictMode);
        const int port = url.port(kGpsdPort);
        if (!url.isValid() || url.host().isEmpty() || !(url.path().isEmpty() || url.path() == QLatin1String("/")) ||
            url.hasQuery() || port <= 0) {
            error = "--location: not a gpsd address (gpsd://HOST:PORT): " + source;
            return nullptr;
        }
        return std::make_unique<GpsdLocation>(url.host(), static_cast<quint16>(port));
    }
    if (s.startsWith(QLatin1String("nmea:"))) {
        const QString file = s.mid(5);
        if (file.isEmpty()) {
            error = "--location: nmea: needs a file (nmea:FILE)";
            return nullptr;
        }
        if (stepped_clock) return std::make_unique<NmeaSteppedLocation>(file, std::move(stepped_clock));
        return std::make_unique<NmeaReplayLocation>(file);
    }
    error = "--location: unknown source " + source + " (system, gpsd, gpsd://HOST:PORT or nmea:FILE)";
    return nullptr;
}
