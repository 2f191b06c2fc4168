#pragma once
// Decides, fix by fix, where the position the tracker holds goes, so that the legs between held
// positions add up to the ground the car covered and nothing else:
// - The receiver's speed over ground (a Doppler measurement, a tenth of a metre per second where the
//   position wanders by metres) says how far the car went between two fixes: that step is the leg. The
//   fixes only steer it and pull the held position gently toward them, so position noise adds no length.
// - Below a walking pace the car stands: the held position does not move, whatever the fixes do.
// - A fix farther from the held position than any taxi drives in the time between is refused (a
//   receiver's glitch), and so is a speed no taxi reaches; a fix that disagrees with the step by more
//   than its accuracy allows does not pull (multipath). If such fixes agree among themselves for a
//   while, the held position was the wrong one: it moves to them without a leg.
// - Without a speed (a source that gives none), a fix inside its own accuracy of the held position is
//   noise; farther, the leg runs to it.
// Platform-free: positions in degrees, times in seconds.
#include <cmath>
#include <limits>

struct TrackFix {
    static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
    double latitude = 0, longitude = 0;
    double arrival_s = 0;           // when the app saw it (its own clock)
    double time_s = kUnknown;       // the receiver's time of the fix
    double speed = kUnknown;        // m/s
    double course = kUnknown;       // degrees from north
    double accuracy = kUnknown;     // metres, about a 95 % radius
};

class DistanceFilter {
public:
    static constexpr double kTopSpeed = 70.0;   // m/s, 252 km/h: no taxi goes faster
    static constexpr double kStandSpeed = 0.5;  // m/s: slower is standing (a receiver's speed noise at rest)
    static constexpr double kGap = 3.0;         // s: a longer silence, and the step is the straight leg
    static constexpr double kPullTime = 10.0;   // s: how fast the held position follows the fixes
    static constexpr double kGateFloor = 15.0;  // m: a fix this close to the step always pulls
    static constexpr double kRecover = 5.0;     // s of refused fixes that agree, and they are believed

    enum class Kind {
        Hold,  // the held position stays
        Move,  // a leg to (latitude, longitude)
        Jump,  // the held position moves to (latitude, longitude) without a leg
    };
    struct Step {
        Kind kind = Kind::Hold;
        double latitude = 0, longitude = 0;  // where a leg ends, or where the position jumps to
        // Where the held position goes after a leg: its end, moved a little toward the fixes (a
        // correction of where the car is, which is no distance driven).
        double held_latitude = 0, held_longitude = 0;
        bool refused = false;  // the fix's position was refused as one no taxi could reach
        // A step the receiver's speed measured: its length in metres, as driven. Negative for a straight
        // leg, which the tracker measures between the two positions.
        double metres = -1;
    };

    // The held position becomes this fix (a trip begins, the first fix comes).
    void reset(const TrackFix& f);
    Step add(const TrackFix& f);
    bool standing() const { return standing_; }

    // Great-circle distance in metres (double precision; the legs themselves are measured by the tracker).
    static double distance(double lat0, double lon0, double lat1, double lon1);

private:
    static double elapsed(const TrackFix& from, const TrackFix& to);
    static double noise_radius(const TrackFix& f);
    bool reachable(const TrackFix& from, const TrackFix& to) const;
    bool refuse(const TrackFix& f);
    Step relocate(Step s, const TrackFix& f);
    Step dead_reckon(const TrackFix& f, double dt, bool steer);
    Step chord(const TrackFix& f);
    Step moved(double lat, double lon, double held_lat, double held_lon, const TrackFix& f);
    Step hold(const TrackFix& f);
    Step jump(const TrackFix& f, bool refused);

    bool started_ = false;
    double lat_ = 0, lon_ = 0;  // the held position
    TrackFix held_at_;          // the fix that last agreed with it (its times say when the car was there)
    TrackFix prev_;             // the last fix not refused
    double dir_e_ = 0, dir_n_ = 0;  // the last step's direction, unit vector east / north
    bool standing_ = true;
    // Refused fixes in a row, the first and the last of them.
    int refused_ = 0;
    TrackFix refused_first_, refused_last_;
    // Fixes in a row that lay too far from the step to pull, and the first of them.
    int unpulled_ = 0;
    TrackFix unpulled_first_;
};
