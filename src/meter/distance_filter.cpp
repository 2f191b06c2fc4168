#include "meter/distance_filter.h"

#include <algorithm>
#include <numbers>

namespace {
constexpr double kEarthRadius = 6371000.0;  // metres
constexpr double kRad = std::numbers::pi / 180.0;

bool known(double v) { return std::isfinite(v); }

double wrap_lon(double d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

// Metres east and north of (lat0, lon0), flat over the few tens of metres a step spans.
struct Local {
    double e, n;
};
Local local(double lat0, double lon0, double lat, double lon) {
    const double c = std::max(std::cos(lat0 * kRad), 1e-6);
    return {wrap_lon(lon - lon0) * kRad * kEarthRadius * c, (lat - lat0) * kRad * kEarthRadius};
}
void offset(double lat0, double lon0, Local d, double& lat, double& lon) {
    const double c = std::max(std::cos(lat0 * kRad), 1e-6);
    lat = std::clamp(lat0 + d.n / (kRad * kEarthRadius), -90.0, 90.0);
    lon = wrap_lon(lon0 + d.e / (kRad * kEarthRadius * c));
}
}  // namespace

double DistanceFilter::distance(double lat0, double lon0, double lat1, double lon1) {
    const double s1 = std::sin((lat1 - lat0) * kRad * 0.5), s2 = std::sin(wrap_lon(lon1 - lon0) * kRad * 0.5);
    const double a = s1 * s1 + std::cos(lat0 * kRad) * std::cos(lat1 * kRad) * s2 * s2;
    return 2 * kEarthRadius * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
}

// The receiver's clock where both fixes have it and it went forward; the app's otherwise (a source that
// gives no time, a log whose clock steps back).
double DistanceFilter::elapsed(const TrackFix& from, const TrackFix& to) {
    if (known(from.time_s) && known(to.time_s) && to.time_s > from.time_s) return to.time_s - from.time_s;
    return to.arrival_s - from.arrival_s;
}

// How far a fix may lie from where the car is and still be the car: its accuracy, nothing when unknown.
double DistanceFilter::noise_radius(const TrackFix& f) { return known(f.accuracy) ? std::max(0.0, f.accuracy) : 0.0; }

bool DistanceFilter::reachable(const TrackFix& from, const TrackFix& to) const {
    const double d = distance(from.latitude, from.longitude, to.latitude, to.longitude);
    return d <= kTopSpeed * std::max(0.0, elapsed(from, to)) + noise_radius(from) + noise_radius(to);
}

void DistanceFilter::reset(const TrackFix& f) {
    started_ = true;
    lat_ = f.latitude;
    lon_ = f.longitude;
    held_at_ = prev_ = f;
    standing_ = true;
    refused_ = unpulled_ = 0;
    dir_e_ = dir_n_ = 0;
}

DistanceFilter::Step DistanceFilter::add(const TrackFix& f) {
    if (!started_) {
        reset(f);
        return jump(f, false);
    }
    // A speed no taxi reaches: nothing in this fix is believed.
    if (known(f.speed) && f.speed > kTopSpeed) return {Kind::Hold, lat_, lon_, lat_, lon_, true};
    const double dt = elapsed(prev_, f);
    TrackFix here = held_at_;
    here.latitude = lat_;
    here.longitude = lon_;
    if (!reachable(here, f)) {
        const bool believed = refuse(f);
        // The position is refused, not the speed: the car still drove what its speed says.
        Step s{Kind::Hold, lat_, lon_, lat_, lon_};
        if (known(f.speed) && dt > 0 && dt <= kGap) s = dead_reckon(f, dt, false);
        if (believed) s = relocate(s, f);
        s.refused = true;
        return s;
    }
    refused_ = 0;
    if (dt <= 0) return {Kind::Hold, lat_, lon_, lat_, lon_};  // the same moment again
    if (known(f.speed) && dt <= kGap) return dead_reckon(f, dt, true);
    return chord(f);
}

bool DistanceFilter::refuse(const TrackFix& f) {
    // Refused fixes that follow one another as a car could are believed after a while.
    if (refused_ == 0 || !reachable(refused_last_, f)) {
        refused_ = 0;
        refused_first_ = f;
    }
    ++refused_;
    refused_last_ = f;
    return refused_ >= 2 && elapsed(refused_first_, f) >= kRecover;
}

// The fixes are believed over the held position: it goes to the fix, without a leg for the difference
// (a step driven meanwhile is still a leg).
DistanceFilter::Step DistanceFilter::relocate(Step s, const TrackFix& f) {
    if (s.kind != Kind::Move) return jump(f, s.refused);
    reset(f);
    standing_ = false;
    s.held_latitude = lat_;
    s.held_longitude = lon_;
    return s;
}

// A step as far as the receiver's speed says, toward where its course (or, when `steer`, the fix) points;
// a fix that agrees with it, within its accuracy, pulls the held position a little toward itself.
DistanceFilter::Step DistanceFilter::dead_reckon(const TrackFix& f, double dt, bool steer) {
    const TrackFix before = prev_;
    prev_ = f;
    // Standing when both ends read below a walking pace (a receiver at rest reports a little speed in
    // a random direction); otherwise the speeds as read, also a low one while pulling away or stopping.
    double v1 = known(f.speed) ? f.speed : 0.0;
    double v0 = known(before.speed) ? before.speed : v1;
    if (v0 < kStandSpeed && v1 < kStandSpeed) v0 = v1 = 0;
    const double step = (v0 + v1) * 0.5 * dt;  // the speed's mean over the interval
    if (step <= 0) return hold(f);

    // Direction: the courses at both ends, weighted by the speeds; else toward the fix; else as before.
    const Local to_fix = local(lat_, lon_, f.latitude, f.longitude);
    double de = 0, dn = 0;
    if (known(f.course) && v1 > 0) {
        de += v1 * std::sin(f.course * kRad);
        dn += v1 * std::cos(f.course * kRad);
    }
    if (known(before.course) && v0 > 0) {
        de += v0 * std::sin(before.course * kRad);
        dn += v0 * std::cos(before.course * kRad);
    }
    if (std::hypot(de, dn) < 1e-9 && steer) {
        de = to_fix.e;
        dn = to_fix.n;
    }
    if (std::hypot(de, dn) < 1e-9) {
        de = dir_e_;
        dn = dir_n_;
    }
    const double len = std::hypot(de, dn);
    if (len < 1e-9) return hold(f);
    dir_e_ = de / len;
    dir_n_ = dn / len;

    const Local end{dir_e_ * step, dir_n_ * step};
    Local held = end;
    const Local miss{to_fix.e - end.e, to_fix.n - end.n};
    const double gate = std::max(kGateFloor, 1.5 * noise_radius(f));
    if (!steer) {
        // A refused position neither pulls nor counts toward believing the fixes off the step.
    } else if (std::hypot(miss.e, miss.n) <= gate) {
        const double pull = 1.0 - std::exp(-dt / kPullTime);
        held.e += pull * miss.e;
        held.n += pull * miss.n;
        unpulled_ = 0;
    } else {
        // Far off the step: multipath, or the step has gone astray. Fixes that stay off for a while are
        // where the car is: the held position goes to them, without a leg.
        if (unpulled_++ == 0) unpulled_first_ = f;
    }
    double lat = 0, lon = 0, hlat = 0, hlon = 0;
    offset(lat_, lon_, end, lat, lon);
    offset(lat_, lon_, held, hlat, hlon);
    Step s = moved(lat, lon, hlat, hlon, f);
    s.metres = step;
    if (unpulled_ >= 2 && elapsed(unpulled_first_, f) >= kRecover) return relocate(s, f);
    return s;
}

// The straight leg to the fix (no speed, or after a silence), unless it lies within the fix's noise.
DistanceFilter::Step DistanceFilter::chord(const TrackFix& f) {
    prev_ = f;
    const double d = distance(lat_, lon_, f.latitude, f.longitude);
    if (d <= noise_radius(f)) return hold(f);
    return moved(f.latitude, f.longitude, f.latitude, f.longitude, f);
}

DistanceFilter::Step DistanceFilter::moved(double lat, double lon, double held_lat, double held_lon,
                                           const TrackFix& f) {
    Step s{Kind::Move, lat, lon, held_lat, held_lon};
    lat_ = held_lat;
    lon_ = held_lon;
    held_at_ = f;
    standing_ = false;
    return s;
}

DistanceFilter::Step DistanceFilter::hold(const TrackFix& f) {
    held_at_ = f;  // the car is here now
    standing_ = true;
    return {Kind::Hold, lat_, lon_, lat_, lon_};
}

DistanceFilter::Step DistanceFilter::jump(const TrackFix& f, bool refused) {
    reset(f);
    return {Kind::Jump, lat_, lon_, lat_, lon_, refused};
}
