// Writes the bundled recorded drive: a city drive of about a quarter of an hour over a known route, with
// stops at traffic lights, as a phone's receiver would log it at 1 Hz (NMEA RMC and GGA), with the
// receiver's noise of a few metres that drifts from fix to fix. Beside it goes a JSON note of what the
// drive truly was (route length, duration, the spans the car stood still), for the accuracy figures.
// Usage: gen_drive [OUTPUT_DIR]   (default: the source tree's assets/)
//
// With options it writes other recordings, seeded and so the same every run, for the tests and the
// figures: gen_drive --out FILE.nmea [--route city|queue|stand] [--rate HZ] [--drift M] [--tau S]
//   [--jitter M] [--speed-noise M/S] [--multipath] [--glitch] [--minutes M] [--seed N]
//   route     city: the bundled drive's route; queue: a car creeping in a queue at 1-2 m/s, stopping every
//             few tens of metres; stand: a car that never moves (--minutes long, default 10)
//   rate      fixes per second (default 1)
//   drift     the receiver's drifting error, metres on each axis (default 3), wandering off in --tau
//             seconds (default 25), plus --jitter metres of white noise (default 0.3)
//   speed-noise   the error of the receiver's velocity, m/s on each axis (default 0: the true speed);
//             a receiver at rest then reports a small speed in a random direction
//   multipath     urban multipath: every 25 s on average the position jumps 30-80 m off for one fix or
//             for 1-8 s, the speed unaffected (it comes from Doppler, not from the position)
//   glitch    receiver glitches: a fix 1,000 km away and back, three fixes 1,000 km away with an
//             absurd speed, and 20 s of fixes alternating between the car and 1,000 km away
// The note goes beside FILE (FILE with .json in place of .nmea).
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// A queue: 245 m of creeping at walking pace, stopping every few tens of metres.
const std::vector<P> kQueueRoute = {{0, 0}, {0, 90}, {60, 150}, {60, 220}};
const std::vector<Light> kQueueStops = {{-1, 18, 6},  {-1, 41, 9},  {-1, 63, 4},  {-1, 92, 12},
                                        {-1, 120, 7}, {-1, 151, 10}, {-1, 183, 5}, {-1, 214, 8}};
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

P at(double s, const std::vector<P>& route, const std::vector<double>& cum) {
    size_t i = 1;
    while (i + 1 < cum.size() && cum[i] < s) ++i;
    const P& a = route[i - 1];
    const P& b = route[i];
    const double f = std::clamp((s - cum[i - 1]) / (cum[i] - cum[i - 1]), 0.0, 1.0);
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

double heading_deg(double s, const std::vector<P>& route, const std::vector<double>& cum) {
    size_t i = 1;
    while (i + 1 < cum.size() && cum[i] <= s) ++i;
    const P& a = route[i - 1];
    const P& b = route[i];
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
struct Scenario {
    std::vector<P> route;
    std::vector<Light> lights;
    double stand_start, stand_end;     // seconds standing at the start and at the end
    double accel, brake, cruise, turn;  // m/s², m/s², m/s, m/s
};

struct Options {
    QString out;  // empty: the bundled drive into a folder
    QString dir;
    std::string route = "city";
    double rate = 1, drift = kNoiseSigma, tau = kNoiseTau, jitter = 0.3, speed_noise = 0;
    bool multipath = false, glitch = false;
    double minutes = 10;
    unsigned seed = 20261223;
};

int usage(const char* why) {
    std::fprintf(stderr, "gen_drive: %s\nusage: gen_drive [OUTPUT_DIR]\n"
                         "       gen_drive --out FILE.nmea [--route city|queue|stand] [--rate HZ] [--drift M] [--tau S]\n"
                         "                 [--jitter M] [--speed-noise M/S] [--multipath] [--glitch] [--minutes M] [--seed N]\n",
                 why);
    return 2;
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    if (argc > 1 && std::string(argv[1]).rfind("--", 0) != 0) {
        o.dir = QString::fromLocal8Bit(argv[1]);
        if (argc > 2) error = "a folder takes no options";
        return error.empty();
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--multipath") { o.multipath = true; continue; }
        if (a == "--glitch") { o.glitch = true; continue; }
        if (i + 1 >= argc) { error = a + " needs a value"; return false; }
        const std::string v = argv[++i];
        char* end = nullptr;
        const double x = std::strtod(v.c_str(), &end);
        const bool number = end && *end == 0 && !v.empty() && std::isfinite(x) && x >= 0;
        if (a == "--out") o.out = QString::fromLocal8Bit(v.c_str());
        else if (a == "--route") o.route = v;
        else if (!number) { error = a + ": not a number: " + v; return false; }
        else if (a == "--rate") o.rate = x;
        else if (a == "--drift") o.drift = x;
        else if (a == "--tau") o.tau = x;
        else if (a == "--jitter") o.jitter = x;
        else if (a == "--speed-noise") o.speed_noise = x;
        else if (a == "--minutes") o.minutes = x;
        else if (a == "--seed") o.seed = static_cast<unsigned>(x);
        else { error = "unknown option " + a; return false; }
    }
    if (o.out.isEmpty()) error = "--out FILE.nmea is needed with options";
    else if (!o.out.endsWith(QLatin1String(".nmea"))) error = "--out must name a .nmea file";
    else if (o.route != "city" && o.route != "queue" && o.route != "stand") error = "unknown route " + o.route;
    else if (!(o.rate > 0 && o.rate <= 20 && std::fmod(20.0, 20.0 / o.rate) < 1e-9)) error = "--rate must divide 20 fixes a second";
    else if (o.tau <= 0) error = "--tau must be above 0";
    return error.empty();
}

bool write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.dir = QStringLiteral(TAXI_ASSET_DIR);
    if (std::string error; !parse(argc, argv, o, error)) return usage(error.c_str());
    const bool bundled = o.out.isEmpty();

    Scenario sc{kRoute, kLights, kStandAtStart, kStandAtEnd, kAccel, kBrake, kCruise, kTurn};
    if (o.route == "queue") sc = {kQueueRoute, kQueueStops, 5, 8, 0.6, 0.8, 1.7, 1.2};
    const bool stand_only = o.route == "stand";
    const std::vector<P>& route = sc.route;

    std::vector<double> cum{0};
    for (size_t i = 1; i < route.size(); ++i) cum.push_back(cum.back() + seg_len(route[i - 1], route[i]));
    const double length = stand_only ? 0.0 : cum.back();

    // Where the car must be slow (turns) or stand (lights, the end).
    std::vector<Constraint> cons;
    for (size_t i = 1; i + 1 < route.size(); ++i) cons.push_back({cum[i], sc.turn, 0});
    for (const Light& l : sc.lights) {
        const double s = l.corner >= 0 ? cum[static_cast<size_t>(l.corner)] : l.along;
        cons.push_back({s, 0, l.red_s});
    }
    cons.push_back({cum.back(), 0, sc.stand_end});
    std::sort(cons.begin(), cons.end(), [](const Constraint& a, const Constraint& b) { return a.s < b.s; });

    // The true motion, in steps of 0.05 s; a fix is taken every 1/rate seconds.
    struct Truth {
        double s, v;
    };
    std::vector<Truth> fixes;
    std::vector<std::pair<double, double>> stands;  // [from, to] seconds
    const long every = std::lround(20.0 / o.rate);
    if (stand_only) {
        const long n = std::lround(o.minutes * 60 * o.rate);
        for (long k = 0; k <= n; ++k) fixes.push_back({0, 0});
        stands.push_back({0, static_cast<double>(n) / o.rate});
    } else {
        double s = 0, v = 0, t = 0, wait = sc.stand_start, stand_from = 0;
        size_t next = 0;  // first constraint not yet passed
        bool standing = true, done = false;
        constexpr double dt = 0.05;
        for (long step = 0; !done; ++step) {
            t = step * dt;
            if (step % every == 0) fixes.push_back({s, v});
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
            double target = sc.cruise;
            for (size_t k = next; k < cons.size() && cons[k].s - s < 250; ++k)
                target = std::min(target, std::sqrt(cons[k].speed * cons[k].speed + 2 * sc.brake * std::max(0.0, cons[k].s - s)));
            v = target > v ? std::min(target, v + sc.accel * dt) : std::max(target, v - sc.brake * 1.5 * dt);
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
    }
    const double period = 1.0 / o.rate;
    const double duration = static_cast<double>(fixes.size() - 1) * period;

    // Urban multipath: when and how far the position is thrown off (its own random stream, so the
    // receiver's noise stays the same with or without it).
    struct Excursion {
        double from, to, dx, dy;
    };
    std::vector<Excursion> multipath;
    if (o.multipath) {
        std::mt19937 mp(o.seed + 2);
        std::exponential_distribution<double> gap(1.0 / 25.0);
        std::uniform_real_distribution<double> u01(0.0, 1.0);
        for (double t = gap(mp); t < duration; t += gap(mp)) {
            const double far = 30 + 50 * u01(mp), angle = 2 * kPi * u01(mp);
            const double len = u01(mp) < 0.5 ? period * 0.5 : 1 + 7 * u01(mp);
            multipath.push_back({t, t + len, far * std::sin(angle), far * std::cos(angle)});
        }
    }
    // Receiver glitches, at fixed points of the recording: fix index ranges, and every other fix of one.
    struct Glitch {
        size_t from, to;
        bool alternate, absurd_speed;
    };
    std::vector<Glitch> glitches;
    if (o.glitch) {
        const size_t n = fixes.size();
        const size_t alt = static_cast<size_t>(20 * o.rate);
        glitches = {{n * 3 / 10, n * 3 / 10 + 1, false, false},
                    {n / 2, n / 2 + 3, false, true},
                    {n * 7 / 10, n * 7 / 10 + alt, true, false}};
    }
    constexpr double kGlitchNorth = 1000000.0;  // metres

    // The receiver: a position error that drifts (first-order Gauss-Markov per axis) plus a little jitter.
    std::mt19937 rng(o.seed);
    std::mt19937 doppler(o.seed + 1);
    std::normal_distribution<double> n01(0.0, 1.0);
    std::normal_distribution<double> d01(0.0, 1.0);
    const double phi = std::exp(-period / o.tau);
    const double drive = o.drift * std::sqrt(1 - phi * phi);
    double ex = o.drift * n01(rng), ey = o.drift * n01(rng);

    const QDateTime start(QDate(2026, 3, 14), QTime(1, 30, 0), QTimeZone::utc());
    const QByteArray hdop = bundled ? QByteArray("0.9") : QByteArray::number(std::max(0.6, o.drift / 4.0), 'f', 1);
    QByteArray out;
    if (bundled) {
        out += "# Recorded drive: a city drive in Ho Chi Minh City with stops at traffic lights, 1 Hz.\r\n";
        out += "# Made by tools/gen_drive; the route's true length is in city-drive.json.\r\n";
    } else {
        QByteArray cmd = "gen_drive";
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]) == "--out") {
                ++i;
                continue;
            }
            cmd += " " + QByteArray(argv[i]);
        }
        out += "# Recorded drive made by tools/" + cmd + "\r\n";
        out += "# (seeded: the same every run); what it truly was is in the .json note beside it.\r\n";
    }
    for (size_t k = 0; k < fixes.size(); ++k) {
        ex = phi * ex + drive * n01(rng);
        ey = phi * ey + drive * n01(rng);
        const double t = static_cast<double>(k) * period;
        P truth = stand_only ? P{0, 0} : at(fixes[k].s, route, cum);
        double off_x = 0, off_y = 0;
        for (const Excursion& m : multipath) {
            if (t >= m.from && t < m.to) {
                off_x = m.dx;
                off_y = m.dy;
            }
        }
        double knots_v = fixes[k].v, course_deg = stand_only ? 0.0 : heading_deg(fixes[k].s, route, cum);
        if (o.speed_noise > 0) {
            // The receiver's velocity, true plus its noise; speed and course come from it.
            const double h = course_deg * kPi / 180.0;
            const double ve = fixes[k].v * std::sin(h) + o.speed_noise * d01(doppler);
            const double vn = fixes[k].v * std::cos(h) + o.speed_noise * d01(doppler);
            knots_v = std::hypot(ve, vn);
            course_deg = std::atan2(ve, vn) * 180.0 / kPi;
            if (course_deg < 0) course_deg += 360;
        }
        for (const Glitch& g : glitches) {
            if (k >= g.from && k < g.to && (!g.alternate || (k - g.from) % 2 == 0)) {
                off_y += kGlitchNorth;
                if (g.absurd_speed) knots_v = 1000000.0 / period;
            }
        }
        double lat = 0, lon = 0;
        // (Each coordinate's jitter drawn in order, x first: the bundled drive's bytes depend on it.)
        const double jx = o.jitter * n01(rng);
        const double jy = o.jitter * n01(rng);
        to_degrees({truth.x + ex + jx + off_x, truth.y + ey + jy + off_y}, lat, lon);
        const QDateTime when = start.addMSecs(static_cast<qint64>(std::llround(t * 1000)));
        const QByteArray time = when.toString(QStringLiteral("hhmmss")).toLatin1() + "." +
                                QByteArray::number(when.time().msec() / 10).rightJustified(2, '0');
        const QByteArray date = when.toString(QStringLiteral("ddMMyy")).toLatin1();
        const QByteArray la = nmea_angle(lat, 2, 'N', 'S'), lo = nmea_angle(lon, 3, 'E', 'W');
        const double knots = knots_v * 3600.0 / 1852.0;
        const QByteArray course = QByteArray::number(course_deg, 'f', 1);
        out += sentence("GPRMC," + time + ",A," + la + "," + lo + "," + QByteArray::number(knots, 'f', 2) + "," +
                        course + "," + date + ",,,A");
        out += sentence("GPGGA," + time + "," + la + "," + lo + ",1,09," + hdop + ",8.0,M,2.4,M,,");
    }

    const QString nmea_file = bundled ? o.dir + "/city-drive.nmea" : o.out;
    const QString note_file = bundled ? o.dir + "/city-drive.json" : o.out.left(o.out.size() - 5) + ".json";
    if (!write(nmea_file, out)) return 1;
    nlohmann::ordered_json note;
    note["route_m"] = std::round(length * 10) / 10;
    note["duration_s"] = duration;
    note["fixes"] = fixes.size();
    auto st = nlohmann::ordered_json::array();
    for (const auto& [a, b] : stands) st.push_back({std::round(a * 100) / 100, std::round(b * 100) / 100});
    note["stands_s"] = st;
    note["noise_sigma_m"] = o.drift;
    note["noise_tau_s"] = o.tau;
    if (!bundled) {
        note["rate_hz"] = o.rate;
        note["jitter_m"] = o.jitter;
        note["speed_noise_mps"] = o.speed_noise;
        note["multipath_events"] = multipath.size();
        auto gl = nlohmann::ordered_json::array();
        for (const Glitch& g : glitches) gl.push_back({g.from, g.to});
        note["glitch_fixes"] = gl;
        note["seed"] = o.seed;
    }
    if (!write(note_file, QByteArray::fromStdString(note.dump(2) + "\n"))) return 1;
    std::printf("route %.1f m, %zu fixes (%.1f min), %zu stands\n", length, fixes.size(), duration / 60.0, stands.size());
    return 0;
}
