// Writes the bundled recorded drive: a city drive of about a quarter of an hour over a known route, with
// stops at traffic lights, as a phone's receiver would log it at 1 Hz (NMEA RMC and GGA), with the
// receiver's noise of a few metres that drifts from fix to fix. Beside it goes a JSON note of what the
// drive truly was (route length, duration, the spans the car stood still), for the accuracy figures.
// Usage: gen_drive [OUTPUT_DIR]   (default: the source tree's assets/)
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#ifndef TAXI_ASSET_DIR
#define TAXI_ASSET_DIR "assets"
#endif

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kEarthRadius = 6371000.0;  // metres, the sphere the meter measures on
// The route's origin, in the centre of Ho Chi Minh City.
constexpr double kLat0 = 10.77690, kLon0 = 106.70090;

struct P {
    double x, y;  // metres east and north of the origin
};

// Corners of the route, a block pattern with one diagonal avenue; the car drives straight between them.
const std::vector<P> kRoute = {{0, 0},       {0, 620},     {460, 620},   {460, 1310}, {1090, 1310},
                               {1480, 1700}, {1480, 2280}, {820, 2280},  {820, 1790}, {210, 1790},
                               {210, 1120},  {-290, 1120}, {-290, 330},  {0, 330}};

struct Light {
    int corner;       // stops at this corner, or
    double along;     // at this many metres into the route when corner < 0
    double red_s;     // seconds standing
};
// Red lights met on the way; the rest of the corners are turned without a stop.
const std::vector<Light> kLights = {{1, 0, 34}, {-1, 1330, 27}, {3, 0, 41}, {5, 0, 22},
                                    {7, 0, 38}, {-1, 5120, 25}, {10, 0, 30}, {12, 0, 19}};
constexpr double kStandAtStart = 12, kStandAtEnd = 15;  // seconds: boarding, and paying at the end

constexpr double kAccel = 1.6, kBrake = 2.2;  // m/s²
constexpr double kCruise = 12.5;              // m/s, 45 km/h
constexpr double kTurn = 4.5;                 // m/s through a right-angle turn
constexpr double kNoiseSigma = 3.0;           // metres, each axis
constexpr double kNoiseTau = 25.0;            // seconds: how long the error takes to wander off

double seg_len(const P& a, const P& b) { return std::hypot(b.x - a.x, b.y - a.y); }

struct Constraint {
    double s;      // metres along the route
    double speed;  // at most this fast there
    double wait;   // seconds standing, for a red light
};

P at(double s, const std::vector<double>& cum) {
    size_t i = 1;
    while (i + 1 < cum.size() && cum[i] < s) ++i;
    const P& a = kRoute[i - 1];
    const P& b = kRoute[i];
    const double f = std::clamp((s - cum[i - 1]) / (cum[i] - cum[i - 1]), 0.0, 1.0);
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

double heading_deg(double s, const std::vector<double>& cum) {
    size_t i = 1;
    while (i + 1 < cum.size() && cum[i] <= s) ++i;
    const P& a = kRoute[i - 1];
    const P& b = kRoute[i];
    double h = std::atan2(b.x - a.x, b.y - a.y) * 180.0 / kPi;
    return h < 0 ? h + 360 : h;
}

// Local metres to degrees on the sphere (the drive spans a few kilometres).
void to_degrees(const P& p, double& lat, double& lon) {
    lat = kLat0 + p.y / kEarthRadius * 180.0 / kPi;
    lon = kLon0 + p.x / (kEarthRadius * std::cos(kLat0 * kPi / 180.0)) * 180.0 / kPi;
}

QByteArray sentence(const QByteArray& body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

QByteArray nmea_angle(double deg, int deg_digits, char pos, char neg) {
    const char hemi = deg >= 0 ? pos : neg;
    deg = std::abs(deg);
    int whole = static_cast<int>(deg);
    double minutes = (deg - whole) * 60.0;
    if (minutes >= 59.999995) {
        ++whole;
        minutes = 0;
    }
    return QByteArray::number(whole).rightJustified(deg_digits, '0') +
           QByteArray::number(minutes, 'f', 5).rightJustified(8, '0') + "," + hemi;
}
}  // namespace

int main(int argc, char** argv) {
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TAXI_ASSET_DIR);

    std::vector<double> cum{0};
    for (size_t i = 1; i < kRoute.size(); ++i) cum.push_back(cum.back() + seg_len(kRoute[i - 1], kRoute[i]));
    const double length = cum.back();

    // Where the car must be slow (turns) or stand (lights, the end).
    std::vector<Constraint> cons;
    for (size_t i = 1; i + 1 < kRoute.size(); ++i) cons.push_back({cum[i], kTurn, 0});
    for (const Light& l : kLights) {
        const double s = l.corner >= 0 ? cum[static_cast<size_t>(l.corner)] : l.along;
        cons.push_back({s, 0, l.red_s});
    }
    cons.push_back({length, 0, kStandAtEnd});
    std::sort(cons.begin(), cons.end(), [](const Constraint& a, const Constraint& b) { return a.s < b.s; });

    // The true motion, in steps of 0.05 s; a fix is taken every whole second.
    struct Truth {
        double s, v;
    };
    std::vector<Truth> fixes;
    std::vector<std::pair<double, double>> stands;  // [from, to] seconds
    double s = 0, v = 0, t = 0, wait = kStandAtStart, stand_from = 0;
    size_t next = 0;  // first constraint not yet passed
    bool standing = true, done = false;
    constexpr double dt = 0.05;
    for (long step = 0; !done; ++step) {
        t = step * dt;
        if (step % 20 == 0) fixes.push_back({s, v});
        if (standing) {
            wait -= dt;
            if (wait > 0) continue;
            stands.push_back({stand_from, t});
            standing = false;
            if (next >= cons.size()) {
                done = true;
                continue;
            }
        }
        // The fastest speed from which every constraint ahead can still be met.
        double target = kCruise;
        for (size_t k = next; k < cons.size() && cons[k].s - s < 250; ++k)
            target = std::min(target, std::sqrt(cons[k].speed * cons[k].speed + 2 * kBrake * std::max(0.0, cons[k].s - s)));
        v = target > v ? std::min(target, v + kAccel * dt) : std::max(target, v - kBrake * 1.5 * dt);
        s += v * dt;
        while (next < cons.size() && s >= cons[next].s - (cons[next].speed == 0 ? 0.15 : 0.0)) {
            const Constraint& c = cons[next++];
            if (c.speed == 0) {
                s = c.s;
                v = 0;
                standing = true;
                wait = c.wait;
                stand_from = t;
                break;
            }
        }
    }

    // The receiver: a position error that drifts (first-order Gauss-Markov per axis) plus a little jitter.
    std::mt19937 rng(20261223);
    std::normal_distribution<double> n01(0.0, 1.0);
    const double phi = std::exp(-1.0 / kNoiseTau);
    const double drive = kNoiseSigma * std::sqrt(1 - phi * phi);
    double ex = kNoiseSigma * n01(rng), ey = kNoiseSigma * n01(rng);

    const QDateTime start(QDate(2026, 3, 14), QTime(1, 30, 0), QTimeZone::utc());
    QByteArray out;
    out += "# Recorded drive: a city drive in Ho Chi Minh City with stops at traffic lights, 1 Hz.\r\n";
    out += "# Made by tools/gen_drive; the route's true length is in city-drive.json.\r\n";
    for (size_t k = 0; k < fixes.size(); ++k) {
        ex = phi * ex + drive * n01(rng);
        ey = phi * ey + drive * n01(rng);
        const P truth = at(fixes[k].s, cum);
        double lat = 0, lon = 0;
        to_degrees({truth.x + ex + 0.3 * n01(rng), truth.y + ey + 0.3 * n01(rng)}, lat, lon);
        const QDateTime when = start.addSecs(static_cast<qint64>(k));
        const QByteArray time = when.toString(QStringLiteral("hhmmss.00")).toLatin1();
        const QByteArray date = when.toString(QStringLiteral("ddMMyy")).toLatin1();
        const QByteArray la = nmea_angle(lat, 2, 'N', 'S'), lo = nmea_angle(lon, 3, 'E', 'W');
        const double knots = fixes[k].v * 3600.0 / 1852.0;
        const QByteArray course = QByteArray::number(heading_deg(fixes[k].s, cum), 'f', 1);
        out += sentence("GPRMC," + time + ",A," + la + "," + lo + "," + QByteArray::number(knots, 'f', 2) + "," +
                        course + "," + date + ",,,A");
        out += sentence("GPGGA," + time + "," + la + "," + lo + ",1,09,0.9,8.0,M,2.4,M,,");
    }

    QFile f(dir + "/city-drive.nmea");
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        return 1;
    }
    nlohmann::ordered_json note;
    note["route_m"] = std::round(length * 10) / 10;
    note["duration_s"] = static_cast<double>(fixes.size() - 1);
    note["fixes"] = fixes.size();
    auto st = nlohmann::ordered_json::array();
    for (const auto& [a, b] : stands) st.push_back({std::round(a * 100) / 100, std::round(b * 100) / 100});
    note["stands_s"] = st;
    note["noise_sigma_m"] = kNoiseSigma;
    note["noise_tau_s"] = kNoiseTau;
    QFile j(dir + "/city-drive.json");
    const QByteArray js = QByteArray::fromStdString(note.dump(2) + "\n");
    if (!j.open(QIODevice::WriteOnly) || j.write(js) != js.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(j.fileName()));
        return 1;
    }
    std::printf("route %.1f m, %zu fixes (%.1f min), %zu stands\n", length, fixes.size(), (fixes.size() - 1) / 60.0,
                stands.size());
    return 0;
}
