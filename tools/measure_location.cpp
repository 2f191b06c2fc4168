// Measures how far the meter's distance strays from the truth: the whole app runs headless on a recorded
// drive, through the real NMEA source in stepped time, and the tracker's total is read as the drive plays.
// Usage: measure_location RECORDING [NOTE.json] [RECORDING [NOTE.json] ...]
//   A recording followed by its note (the generator's: the route's true length and the spans the car
//   stood still) is measured against that truth. A recording without a note (a receiver's capture) gets
//   what the meter added over it.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cmath>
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
    std::uint64_t serial;  // the fix the tracker had then, and its time after the recording's first
    double fix_s;
};

// The tracker's total at every frame of a trip begun at once, until `seconds` of the drive have played.
std::vector<Sample> play(const std::string& file, double seconds, double first_fix_s) {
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
        const LocationFix f = rt.location().last_fix();
        out.push_back({rt.loop().time(), rt.tracker().overallDistance, f.serial, f.time_s - first_fix_s});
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

// What the meter added for time the car stood: each addition belongs to the time between the fix it
// came with and the fix before; it counts as standing when that time lies wholly inside a stand (the
// leg that ends the approach to a stop is driving, even though its fix comes after the car stopped).
double added_standing(const std::vector<Sample>& s, double from, double to) {
    double added = 0, prev_fix = -1e9;
    std::uint64_t serial = 0;
    float metres = 0;
    for (const Sample& x : s) {
        if (x.serial != serial) {
            if (x.metres != metres && prev_fix >= from - 1e-6 && x.fix_s <= to + 1e-6) added += x.metres - metres;
            prev_fix = x.fix_s;
            serial = x.serial;
        }
        metres = x.metres;
    }
    return added;
}

std::vector<RecordedFix> fixes_of(const std::string& file) {
    std::string error;
    auto fixes = read_recorded_fixes(file, error);
    if (fixes.empty()) throw std::runtime_error(error.empty() ? "no fix in " + file : error);
    return fixes;
}

void measure_drive(const std::string& file, const std::string& note_file) {
    nlohmann::json note;
    std::ifstream in(note_file);
    try {
        note = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot read " + note_file + ": " + e.what());
    }
    const auto fixes = fixes_of(file);
    const double route = note.at("route_m").get<double>();
    const double duration = note.at("duration_s").get<double>();
    const auto drive = play(file, duration, fixes.front().time_s);
    const double metres = drive.back().metres;
    if (route > 0) {
        std::printf("drive %s: meter %.1f m, route %.1f m, error %+.2f %%\n", file.c_str(), metres, route,
                    (metres - route) / route * 100.0);
    } else {
        std::printf("drive %s: meter %.1f m for a car that never moved (%.1f min)\n", file.c_str(), metres,
                    duration / 60.0);
    }
    double stood = 0, added = 0;
    for (const auto& span : note.at("stands_s")) {
        const double a = span.at(0).get<double>(), b = std::min(span.at(1).get<double>(), duration);
        if (b <= a) continue;
        stood += b - a;
        added += added_standing(drive, a, b);
    }
    std::printf("  stops: %.1f min standing, %.1f m added, %.2f m per minute standing\n", stood / 60.0, added,
                stood > 0 ? added / (stood / 60.0) : 0.0);
}

void measure_capture(const std::string& file) {
    const auto fixes = fixes_of(file);
    const double span = fixes.back().offset_s;
    const auto still = play(file, span, fixes.front().time_s);
    const double m = still.back().metres;
    std::printf("capture %s: %.1f m added over %.2f min, %.2f m per minute\n", file.c_str(), m, span / 60.0,
                span > 0 ? m / (span / 60.0) : 0.0);
    // A capture in pieces: each piece by itself, leaving out each leg across a gap.
    double piece_from = fixes.front().offset_s;
    auto piece = [&](double a, double b) {
        const float added = at(still, b + 0.06) - at(still, a + 0.06);
        std::printf("  %.1f s to %.1f s of it: %.2f m\n", a, b, added);
    };
    for (size_t k = 1; k < fixes.size(); ++k) {
        if (fixes[k].offset_s - fixes[k - 1].offset_s <= kGap) continue;
        piece(piece_from, fixes[k - 1].offset_s);
        const float across = at(still, fixes[k].offset_s + 0.06) - at(still, fixes[k].offset_s - 0.01);
        std::printf("  the leg across the %.0f s gap: %.2f m\n", fixes[k].offset_s - fixes[k - 1].offset_s, across);
        piece_from = fixes[k].offset_s;
    }
    if (piece_from > fixes.front().offset_s) piece(piece_from, span);
}

bool ends_with(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_location RECORDING [NOTE.json] [RECORDING [NOTE.json] ...]\n");
        return 2;
    }
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string file = argv[i];
            if (i + 1 < argc && ends_with(argv[i + 1], ".json")) measure_drive(file, argv[++i]);
            else measure_capture(file);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "measure_location: %s\n", e.what());
        return 1;
    }
    return 0;
}
