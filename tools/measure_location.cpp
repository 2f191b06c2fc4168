// Measures how far the meter's distance strays from the truth: the whole app runs headless on a recorded
// drive, through the real NMEA source, and the tracker's total is read as the drive plays.
// Usage: measure_location DRIVE.nmea DRIVE.json [STATIONARY.nmea ...]
//   DRIVE.json is the generator's note: the route's true length and the spans the car stood still.
//   Each STATIONARY log is a receiver that did not move: all it adds is noise.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "app/runtime.h"
#include "meter/app.h"
#include "meter/manager_location.h"
#include "platform/location.h"

namespace {
constexpr float kFrame = 0.05f;  // finer than any log's fixes
constexpr double kGap = 5.0;     // seconds without a fix that make a capture two pieces

struct Sample {
    double t;
    float metres;
};

// The tracker's total at every frame of a trip begun at once, until `seconds` of the drive have played.
std::vector<Sample> play(const std::string& file, double seconds) {
    QTemporaryDir dir;
    Options o;
    o.headless = true;
    o.data_dir = dir.path().toStdString();
    o.location = "nmea:" + file;
    Runtime rt(o, true);
    rt.app().btn_play();
    std::vector<Sample> out;
    while (rt.loop().time() <= seconds + 2.5) {  // and the first leg's late report
        rt.step(kFrame);
        out.push_back({rt.loop().time(), rt.tracker().overallDistance});
    }
    return out;
}

float at(const std::vector<Sample>& s, double t) {
    float m = 0;
    for (const Sample& x : s) {
        if (x.t > t + 1e-6) break;
        m = x.metres;
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication qapp(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure_location DRIVE.nmea DRIVE.json [STATIONARY.nmea ...]\n");
        return 2;
    }
    nlohmann::json note;
    try {
        std::ifstream in(argv[2]);
        note = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[2], e.what());
        return 1;
    }
    try {
        const double route = note.at("route_m").get<double>();
        const double duration = note.at("duration_s").get<double>();
        const auto drive = play(argv[1], duration);
        const double metres = drive.back().metres;
        std::printf("drive %s: meter %.1f m, route %.1f m, error %+.2f %%\n", argv[1], metres, route,
                    (metres - route) / route * 100.0);
        double stood = 0, added = 0;
        for (const auto& span : note.at("stands_s")) {
            const double a = span.at(0).get<double>(), b = std::min(span.at(1).get<double>(), duration);
            if (b <= a) continue;
            stood += b - a;
            added += at(drive, b) - at(drive, a);
        }
        std::printf("drive stops: %.1f min standing, %.1f m added, %.2f m per minute standing\n", stood / 60.0, added,
                    stood > 0 ? added / (stood / 60.0) : 0.0);

        for (int i = 3; i < argc; ++i) {
            std::string error;
            const auto fixes = read_recorded_fixes(argv[i], error);
            if (fixes.empty()) throw std::runtime_error(error.empty() ? std::string("no fix in ") + argv[i] : error);
            const double span = fixes.back().offset_s;
            const auto still = play(argv[i], span);
            const double m = still.back().metres;
            std::printf("stationary %s: %.1f m added over %.2f min, %.2f m per minute\n", argv[i], m, span / 60.0,
                        span > 0 ? m / (span / 60.0) : 0.0);
            // A capture in pieces: the same, over the time its fixes cover, leaving out each leg across a gap.
            double gaps = 0, across = 0;
            for (size_t k = 1; k < fixes.size(); ++k) {
                const double a = fixes[k - 1].offset_s, b = fixes[k].offset_s;
                if (b - a <= kGap) continue;
                gaps += b - a;
                across += at(still, b + 0.06) - at(still, b - 0.01);  // the leg taken at the first fix after it
            }
            if (gaps > 0) {
                const double covered = span - gaps;
                std::printf("  in the %.1f s its fixes cover (gaps over %.0f s left out): %.1f m, %.2f m per minute\n",
                            covered, kGap, m - across, covered > 0 ? (m - across) / (covered / 60.0) : 0.0);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "measure_location: %s\n", e.what());
        return 1;
    }
    return 0;
}
