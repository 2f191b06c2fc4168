// The tracker on the real Qt Positioning backends: recorded receivers' logs replayed by stepped time, a
// real gpsd fed by gpsfake, and the sources that cannot deliver.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QNmeaPositionInfoSource>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "meter/manager_location.h"
#include "support/scene_fixture.h"

namespace {
std::string capture(const std::string& name) {
    const char* env = std::getenv("TAXI_SOURCE_DIR");
    return std::string(env && *env ? env : TAXI_SOURCE_DIR) + "/tests/data/nmea/" + name;
}

// The fixes of a log as Qt's NMEA reader gives them, read from a pipe in real time.
std::vector<QGeoPositionInfo> qt_fixes(const std::string& file) {
    std::vector<QGeoPositionInfo> out;
    QProcess cat;
    QNmeaPositionInfoSource reader(QNmeaPositionInfoSource::RealTimeMode);
    reader.setDevice(&cat);
    QObject::connect(&reader, &QGeoPositionInfoSource::positionUpdated, [&out](const QGeoPositionInfo& i) {
        if (i.coordinate().isValid()) out.push_back(i);
    });
    cat.start(QStringLiteral("cat"), {QString::fromStdString(file)}, QIODevice::ReadOnly);
    reader.startUpdates();
    cat.waitForStarted();
    QElapsedTimer t;
    t.start();
    while ((cat.state() != QProcess::NotRunning || cat.bytesAvailable() > 0) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The reader hands on the last time's fix after a short delay of its own.
    QEventLoop wait;
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    wait.exec();
    return out;
}

// The haversine leg in 32-bit floats, as a meter of this kind measures it.
float leg(float lat0, float lon0, float lat1, float lon1) {
    const float pi = 3.1415927f;
    const float dlat = (lat1 - lat0) * pi / 180.0f, dlon = (lon1 - lon0) * pi / 180.0f;
    const float s1 = std::sin(dlat * 0.5f), s2 = std::sin(dlon * 0.5f);
    const float a = s1 * s1 + std::cos(lat0 * pi / 180.0f) * std::cos(lat1 * pi / 180.0f) * s2 * s2;
    return std::atan2(std::sqrt(a), std::sqrt(1.0f - a)) * 2.0f * 6371.0f * 1000.0f;
}

struct Expected {
    size_t fixes = 0, passed = 0;
    float metres = 0;
    double seconds = 0;  // from the first fix to the last
};

// The distance of a log: the sum of legs between successive fixes that lie at least 1 m apart.
Expected expected_distance(const std::string& file) {
    Expected e;
    const auto fixes = qt_fixes(file);
    e.fixes = fixes.size();
    if (!fixes.empty()) e.seconds = fixes.front().timestamp().msecsTo(fixes.back().timestamp()) / 1000.0;
    QGeoCoordinate last;
    for (const QGeoPositionInfo& i : fixes) {
        const QGeoCoordinate c = i.coordinate();
        if (last.isValid() && last.distanceTo(c) < 1.0) continue;
        if (last.isValid()) {
            e.metres += leg(static_cast<float>(last.latitude()), static_cast<float>(last.longitude()),
                            static_cast<float>(c.latitude()), static_cast<float>(c.longitude()));
        }
        last = c;
        ++e.passed;
    }
    return e;
}

quint16 free_port() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// What the generator noted of a drive it made: the route's length, how long, where the car stood.
struct Drive {
    double route = 0, duration = 0;
    std::vector<std::pair<double, double>> stands;
};
Drive drive_note(const std::string& nmea) {
    std::ifstream in(nmea.substr(0, nmea.size() - 5) + ".json");
    const auto j = nlohmann::json::parse(in);
    Drive d{j.at("route_m").get<double>(), j.at("duration_s").get<double>(), {}};
    for (const auto& s : j.at("stands_s")) d.stands.emplace_back(s.at(0).get<double>(), s.at(1).get<double>());
    return d;
}

constexpr float kFrame = 0.05f;

class SourcesTest : public SceneTest {
protected:
    Manager_location& tracker() { return rt().tracker(); }
    // A trip begun as the recording starts, played in frames through the real NMEA source: the total at
    // every frame (index = seconds / kFrame), a few seconds past its end.
    std::vector<float> play(const std::string& nmea, double seconds) {
        start([&](Options& o) { o.location = "nmea:" + nmea; });
        app().btn_play();
        std::vector<float> out{tracker().overallDistance};
        for (int i = 0; i < static_cast<int>((seconds + 3) / kFrame); ++i) {
            frames(kFrame);
            out.push_back(tracker().overallDistance);
        }
        app().btn_stop();  // else the next start would show this trip again, paused
        return out;
    }
    bool logged(const std::string& prefix) {
        const auto d = rt().dump();
        for (const auto& l : d["log"])
            if (l.get<std::string>().rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Frames in step with the wall clock, for sources that deliver in real time.
    template <class Done>
    void run_until(Done done, int ms) {
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            const qint64 now = t.elapsed();
            frames(static_cast<float>(now - last) / 1000.0f);
            last = now;
        }
    }
};
}  // namespace

TEST_F(SourcesTest, RecordedLogsChargeWhatTheReceiverSaysWasDriven) {
    struct Case {
        const char* name;
        double at_least, at_most;  // metres
        bool mostly_standing;
    };
    // The Haicom walks about 70 m at 1.1-1.3 m/s by its speeds; its positions, a few metres off from
    // fix to fix, sum to 190 m. The RTK capture moves about 5 m at 0.5-1.7 m/s in its first ten
    // seconds and then stands, fixed to centimetres, after a gap of ten minutes.
    const Case cases[] = {{"haicom-305N.log", 60, 85, false}, {"nmea-rtk.log", 3, 6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = capture(c.name);
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << file;
        const Expected e = expected_distance(file);
        ASSERT_GT(e.passed, 5u);

        start([&](Options& o) { o.location = "nmea:" + file; });
        EXPECT_EQ(rt().location().status(), LocationStatus::Running);
        EXPECT_TRUE(tracker().holds_fix());  // the log's first fix, at start-up
        app().btn_play();
        // Frames finer than the fixes (10 Hz at most), for longer than the log lasts.
        frames(0.05f, static_cast<int>(e.seconds / 0.05) + 40);
        EXPECT_GE(tracker().overallDistance, c.at_least);
        EXPECT_LE(tracker().overallDistance, c.at_most);
        EXPECT_LT(tracker().overallDistance, e.metres * 0.5f);  // not the sum of its noisy legs
        EXPECT_EQ(app().read_digit(3), Culture("C").f2(tracker().overallDistance / 1000.0f));
        // At most 1 m per minute of the log: nothing for the standing RTK piece and the leg across the
        // gap before it.
        if (c.mostly_standing) {
            EXPECT_LE(tracker().overallDistance, e.seconds / 60.0);
        }
        app().btn_stop();  // else the next start would show this trip again, paused
    }
}

TEST_F(SourcesTest, RecordedDrivesAgainstTheirTruth) {
    struct Case {
        std::string nmea;
        double tolerance;  // of the route's length
    };
    // The bundled drive (a phone's 3 m of drifting error, stops at lights), a car creeping in a queue at
    // 1-2 m/s with 4 m of drift, and ten minutes standing with the same noise.
    const Case cases[] = {
        {std::string(TAXI_SOURCE_DIR) + "/assets/city-drive.nmea", 0.01},
        {capture("queue.nmea"), 0.03},
        {capture("stand.nmea"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nmea);
        const Drive truth = drive_note(c.nmea);
        const std::vector<float> total = play(c.nmea, truth.duration);
        if (truth.route > 0) {
            EXPECT_NEAR(total.back(), truth.route, truth.route * c.tolerance);
        }
        // Standing: nothing after the leg that ends the approach (its fix may come a second or two
        // after the car stopped), at most 1 m per minute standing.
        double stood = 0, added = 0;
        for (const auto& [a, b] : truth.stands) {
            if (b - a < 3) continue;
            stood += b - a;
            added += total[static_cast<size_t>(b / kFrame)] - total[static_cast<size_t>((a + 2.5) / kFrame)];
        }
        ASSERT_GT(stood, 0);
        EXPECT_LE(added, stood / 60.0) << added << " m in " << stood << " s standing";
    }
}

TEST_F(SourcesTest, ARecordedReceiverGlitchAddsNothing) {
    // The same queue, its receiver glitching: a fix 1,000 km away and back, three fixes there with an
    // absurd speed, and 20 s of fixes alternating between the car and 1,000 km away.
    const Drive truth = drive_note(capture("queue.nmea"));
    const float clean = play(capture("queue.nmea"), truth.duration).back();
    const float glitched = play(capture("queue-glitch.nmea"), truth.duration).back();
    EXPECT_NEAR(glitched, clean, 1.0f);
    EXPECT_TRUE(logged("Location: a fix farther than any taxi drives in the time is refused (a receiver glitch)"));
}

TEST_F(SourcesTest, ARecordedDriveFollowsSteppedTimeNotTheClock) {
    const std::string file = capture("haicom-305N.log");
    start([&](Options& o) { o.location = "nmea:" + file; });
    app().btn_play();
    frames(0.1f, 300);
    const float first_run = tracker().overallDistance;
    EXPECT_GT(first_run, 0.0f);
    app().btn_stop();  // else the next start would show this trip again, paused

    start([&](Options& o) { o.location = "nmea:" + file; });
    app().btn_play();
    QEventLoop wait;  // wall-clock time alone plays nothing
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    wait.exec();
    frames(0.1f);
    EXPECT_EQ(tracker().overallDistance, 0.0f);
    frames(0.1f, 299);
    EXPECT_EQ(tracker().overallDistance, first_run);
}

TEST_F(SourcesTest, ASourceThatCannotDeliverReadsAsFailed) {
    struct Case {
        std::string source, reason;
    };
    const Case cases[] = {
        {"nmea:/nonexistent/drive.nmea", "Location: cannot read the recorded drive /nonexistent/drive.nmea"},
        {"nmea:" + data_dir() + "/empty.nmea", "Location: the recorded drive"},
        {"nmea:/dev/zero", "Location: the recorded drive /dev/zero is not a plain file"},
        {"gpsd://127.0.0.1:" + std::to_string(free_port()), "Location: gpsd at 127.0.0.1:"},
    };
    std::ofstream(data_dir() + "/empty.nmea") << "# nothing but a comment\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        start([&](Options& o) { o.location = c.source; });
        run_until([&] { return rt().location().status() == LocationStatus::Failed; }, 5000);
        frames(1.0f, 2);
        EXPECT_EQ(rt().location().status(), LocationStatus::Failed);
        const auto log = rt().dump()["log"];
        bool reason = false, line = false;
        for (const auto& l : log) {
            reason |= l.get<std::string>().rfind(c.reason, 0) == 0;
            line |= l == "Unable to determine device location";
        }
        EXPECT_TRUE(reason) << log.dump();
        EXPECT_TRUE(line) << log.dump();
        EXPECT_FALSE(tracker().holds_fix());
    }
}

TEST_F(SourcesTest, AnUnknownSourceStopsTheAppWithItsReason) {
    for (const char* bad : {"galileo", "gpsd://", "gpsd://host:99999", "nmea:"}) {
        SCOPED_TRACE(bad);
        try {
            start([&](Options& o) { o.location = bad; });
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("--location: ", 0), 0u) << e.what();
        }
    }
}

TEST_F(SourcesTest, GpsdFedByGpsfake) {
    const QString gpsfake = QStandardPaths::findExecutable(QStringLiteral("gpsfake"));
    const QString gpsd = QStandardPaths::findExecutable(QStringLiteral("gpsd"), {"/usr/sbin", "/usr/bin", "/sbin"});
    if (gpsfake.isEmpty() || gpsd.isEmpty())
        GTEST_SKIP() << "gpsd cannot start: gpsd or gpsfake is not installed (Debian: gpsd, gpsd-tools, gpsd-clients)";
    // A port found free may be taken by another test before gpsd binds it: what answers must be gpsd,
    // which greets each client with its version; else gpsfake is started again on another port.
    quint16 port = 0;
    QProcess fake;
    // Its own process group, so gpsd, which gpsfake starts, goes with it.
    fake.setChildProcessModifier([] { setsid(); });
    struct Stop {
        QProcess& p;
        void now() {
            if (p.processId() > 0) ::kill(-static_cast<pid_t>(p.processId()), SIGTERM);
            p.waitForFinished(5000);
        }
        ~Stop() { now(); }
    } stop{fake};
    bool listening = false;
    std::string why;
    for (int attempt = 0; attempt < 3 && !listening; ++attempt) {
        if (attempt > 0) stop.now();
        port = free_port();
        fake.start(gpsfake, {"-q", "-P", QString::number(port), "-c", "0.02", QString::fromStdString(capture("haicom-305N.log"))});
        QElapsedTimer t;
        t.start();
        while (!listening && fake.state() != QProcess::NotRunning && t.elapsed() < 15000) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(200)) {
                QByteArray greeting;
                while (!greeting.contains('\n') && probe.waitForReadyRead(2000)) greeting += probe.readAll();
                listening = greeting.contains("\"class\":\"VERSION\"");
                if (!listening) break;  // someone else's port
            } else {
                fake.waitForFinished(200);
            }
        }
        if (!listening) why = fake.readAllStandardError().toStdString();
    }
    if (!listening) GTEST_SKIP() << "gpsd cannot start under gpsfake: " << why;

    start([&](Options& o) { o.location = "gpsd://127.0.0.1:" + std::to_string(port); });
    app().btn_play();
    run_until([&] { return tracker().holds_fix() && tracker().overallDistance > 0; }, 20000);
    EXPECT_EQ(rt().location().status(), LocationStatus::Running);
    ASSERT_TRUE(tracker().holds_fix());
    // The log was recorded near 27.21 S, 153.05 E.
    EXPECT_NEAR(tracker().latA, -27.21f, 0.01f);
    EXPECT_NEAR(tracker().lonA, 153.05f, 0.01f);
    EXPECT_GT(tracker().overallDistance, 0.0f);
    EXPECT_FALSE(logged("Unable to determine device location"));
}

TEST_F(SourcesTest, InTheWindowARecordedDrivePlaysThroughQtsSimulation) {
    // Without a stepped clock the drive plays at its timestamps' pace; its first fix comes at once.
    std::string error;
    auto loc = make_qt_location("nmea:" + std::string(TAXI_SOURCE_DIR) + "/assets/city-drive.nmea", {}, error);
    ASSERT_TRUE(loc) << error;
    EXPECT_EQ(loc->status(), LocationStatus::Stopped);
    loc->start(1.0f, 1.0f);
    QElapsedTimer t;
    t.start();
    while (!loc->has_fix() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(loc->has_fix());
    EXPECT_EQ(loc->status(), LocationStatus::Running);
    std::string read_error;
    const auto fixes = read_recorded_fixes(std::string(TAXI_SOURCE_DIR) + "/assets/city-drive.nmea", read_error);
    ASSERT_FALSE(fixes.empty()) << read_error;
    EXPECT_EQ(loc->last_fix().latitude, static_cast<float>(fixes.front().latitude));
    EXPECT_EQ(loc->last_fix().longitude, static_cast<float>(fixes.front().longitude));
}
