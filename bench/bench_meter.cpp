// The running meter on the real scene, headless: its frames, its glyph drawing and its start-up.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "app/runtime.h"
#include "meter/app.h"
#include "meter/manager_location.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// A fresh data folder for every app, so none sees the preferences another one stored.
struct Meter {
    QTemporaryDir dir;
    std::unique_ptr<Runtime> rt;
    explicit Meter(bool develop = false, const std::string& location = {}) {
        Options o;
        o.headless = true;
        o.develop = develop;
        o.data_dir = dir.path().toStdString();
        o.location = location;
        rt = std::make_unique<Runtime>(o, true);
    }
};

// What the event loop does between two frames of the app, as Runtime::step does after the frame: delete
// what a redraw let go, and deliver what the frame posted, such as the window's repaint. It belongs to
// the cost of a frame, so every benchmark times it with the frame.
void between_frames() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A meter that is running, warmed up by a few counted seconds and fares so the first redraw's one-off
// work (compiling the glyph template, loading its pictures) is not timed.
std::unique_ptr<Meter> running_meter(bool develop = false, const std::string& location = {}) {
    auto m = std::make_unique<Meter>(develop, location);
    m->rt->app().btn_play();
    for (int i = 0; i < 600; ++i) m->rt->step(kFrame);
    return m;
}

// Heap allocations of the timed work only, reported per iteration.
class AllocCounters {
public:
    void begin() { at_ = alloc_count::this_thread(); }
    void end() {
        const auto now = alloc_count::this_thread();
        news_ += now.news - at_.news;
        mallocs_ += now.mallocs - at_.mallocs;
    }
    void report(benchmark::State& state, const std::string& per = "frame") const {
        const auto avg = [](std::uint64_t n) {
            return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
        };
        state.counters["news_per_" + per] = avg(news_);
        state.counters["mallocs_per_" + per] = avg(mallocs_);
    }

private:
    alloc_count::Counts at_;
    std::uint64_t news_ = 0, mallocs_ = 0;
};

// Every frame of a running meter, as they come: most only add up time, about one in 85 counts a second
// and redraws the time, one in 480 redraws the fare.
void BM_MeterFrame(benchmark::State& state) {
    auto m = running_meter();
    App& app = m->rt->app();
    std::int64_t redraws = 0;
    AllocCounters allocs;
    for (auto _ : state) {
        const float second = app.speed_time_second, bill = app.speed_time_pending_bill;
        allocs.begin();
        m->rt->step(kFrame);
        allocs.end();
        if (app.speed_time_second < second || app.speed_time_pending_bill < bill) ++redraws;
    }
    allocs.report(state);
    state.counters["redraw_frames"] =
        benchmark::Counter(static_cast<double>(redraws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeterFrame)->Unit(benchmark::kMicrosecond);

// Only frames that redraw nothing: the meter never reaches a counted second nor a fare period. Their
// heap allocations are the counters; a frame that redraws nothing should make none.
void BM_MeterFrameIdle(benchmark::State& state) {
    auto m = running_meter();
    App& app = m->rt->app();
    const float counted = app.time_second;
    AllocCounters allocs;
    // BENCH_ALLOC_TRAP=1 prints where each allocation of these frames comes from.
    alloc_count::set_trap(std::getenv("BENCH_ALLOC_TRAP") != nullptr);
    allocs.begin();
    for (auto _ : state) {
        app.speed_time_second = 0;
        app.speed_time_pending_bill = 0;
        m->rt->step(kFrame);
    }
    allocs.end();
    alloc_count::set_trap(false);
    allocs.report(state);
    if (app.time_second != counted) state.SkipWithError("a second was counted: the frames were not idle");
}
BENCHMARK(BM_MeterFrameIdle)->Unit(benchmark::kMicrosecond);

// Only frames that count a second and so redraw the running time.
void BM_MeterFrameRedraw(benchmark::State& state) {
    auto m = running_meter();
    App& app = m->rt->app();
    const float counted = app.time_second;
    AllocCounters allocs;
    for (auto _ : state) {
        app.speed_time_second = 1.5f;  // past the counted second, whatever the frame adds
        app.speed_time_pending_bill = 0;
        allocs.begin();
        m->rt->step(kFrame);
        allocs.end();
    }
    allocs.report(state);
    if (app.time_second - counted != static_cast<float>(state.iterations()))
        state.SkipWithError("not every frame counted a second");
}
BENCHMARK(BM_MeterFrameRedraw)->Unit(benchmark::kMicrosecond);

// The worst frame: development mode counts a second, which redraws the time, the price and the distance,
// and the fare falls due on the same frame, so all four areas are redrawn. Each frame is also timed on
// its own, for the median, the 99th percentile and the slowest; the window renders
// (renders_per_frame) only when a posted repaint comes due, as it would between frames of the app.
void BM_MeterFrameWorst(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto m = running_meter(true);
    App& app = m->rt->app();
    const float counted = app.time_second;
    std::int64_t renders = 0;
    QObject::connect(&m->rt->view(), &QQuickWindow::afterRendering, &m->rt->view(), [&] { ++renders; },
                     Qt::DirectConnection);
    std::vector<double> each;
    each.reserve(1 << 20);
    AllocCounters allocs;
    for (auto _ : state) {
        app.speed_time_second = 1.5f;
        app.speed_time_pending_bill = 8.5f;
        allocs.begin();
        const auto t0 = Clock::now();
        m->rt->step(kFrame);
        const auto t1 = Clock::now();
        allocs.end();
        if (each.size() < each.capacity()) each.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    allocs.report(state);
    if (!each.empty()) {
        std::sort(each.begin(), each.end());
        state.counters["p50_us"] = each[each.size() / 2];
        state.counters["p99_us"] = each[each.size() * 99 / 100];
        state.counters["max_us"] = each.back();
    }
    state.counters["renders_per_frame"] =
        benchmark::Counter(static_cast<double>(renders), benchmark::Counter::kAvgIterations);
    if (app.time_second - counted != static_cast<float>(state.iterations()) || app.speed_time_pending_bill != 0)
        state.SkipWithError("not every frame redrew all four areas");
    if (app.read_digit(0).size() != 8 || app.read_digit(2).empty() || app.read_digit(3).empty())
        state.SkipWithError("the display reads back wrong");
}
BENCHMARK(BM_MeterFrameWorst)->Unit(benchmark::kMicrosecond);

// Every frame of a 30-minute trip in development mode, from a fresh start to Stop, 60 frames a second
// (108,000 frames), the window's rendering aside: each frame timed alone (the frame loop and the deletes
// it left; the event loop's posted work runs between frames, untimed). The trip runs once per
// iteration, and each frame's cost is the least of its runs, so a frame the shared machine happened
// to interrupt does not pass for a slow one. Reports the slowest frames and where in the trip they fell
// (the counted second, the distance then shown), not only a steady one.
void BM_TripEveryFrame30Min(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 30 * 60 * 60;
    std::vector<double> least(kFrames, 1e300);
    std::vector<float> second(kFrames);
    std::vector<std::string> km(kFrames);
    for (auto _ : state) {
        auto m = std::make_unique<Meter>(true);
        App& app = m->rt->app();
        between_frames();
        m->rt->view().grabWindow();  // the first frame drawn, as the window shows it before Begin
        app.btn_play();
        between_frames();
        for (int i = 0; i < kFrames; ++i) {
            const auto t0 = Clock::now();
            m->rt->loop().step(kFrame);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const auto t1 = Clock::now();
            QCoreApplication::processEvents();
            least[i] = std::min(least[i], std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (second[i] != app.time_second) {
                second[i] = app.time_second;
                km[i] = app.read_digit(3);
            }
        }
        app.btn_stop();
        between_frames();
        if (app.time_second < 1200) state.SkipWithError("the trip did not count its time");
    }
    std::vector<int> order(kFrames);
    for (int i = 0; i < kFrames; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return least[a] > least[b]; });
    std::vector<double> sorted(least);
    std::sort(sorted.begin(), sorted.end());
    state.counters["p50_us"] = sorted[kFrames / 2];
    state.counters["p99_us"] = sorted[kFrames * 99 / 100];
    state.counters["max_us"] = sorted.back();
    std::string where;
    for (int k = 0; k < 5; ++k) {
        const int i = order[k];
        where += std::to_string(static_cast<int>(least[i])) + " us at frame " + std::to_string(i) + " (second " +
                 std::to_string(static_cast<int>(second[i])) + ", km " + km[i] + "); ";
    }
    state.SetLabel(where);
}
BENCHMARK(BM_TripEveryFrame30Min)->Iterations(5)->Unit(benchmark::kMillisecond);

// Drawing one text of glyphs on a digit area, replacing the glyphs it showed, with what the event loop
// then does for it.
void BM_ShowDigit(benchmark::State& state) {
    auto m = running_meter();
    App& app = m->rt->app();
    AllocCounters allocs;
    for (auto _ : state) {
        allocs.begin();
        app.show_digit("00:12:07", 0);
        between_frames();
        allocs.end();
    }
    allocs.report(state, "draw");
    if (app.read_digit(0) != "00:12:07") state.SkipWithError("the glyphs read back wrong");
}
BENCHMARK(BM_ShowDigit)->Unit(benchmark::kMicrosecond);

// A reading that gains a digit and loses it again: "99.80" and "100.00" in turn on the distance area.
void BM_ShowDigitGainingADigit(benchmark::State& state) {
    auto m = running_meter();
    App& app = m->rt->app();
    AllocCounters allocs;
    bool longer = false;
    for (auto _ : state) {
        allocs.begin();
        app.show_digit(longer ? "100.00" : "99.80", 3);
        between_frames();
        allocs.end();
        longer = !longer;
    }
    allocs.report(state, "draw");
    if (app.read_digit(3) != (longer ? "99.80" : "100.00")) state.SkipWithError("the glyphs read back wrong");
}
BENCHMARK(BM_ShowDigitGainingADigit)->Unit(benchmark::kMicrosecond);

// The first time an area gains a digit in a fresh app: "99.80", then "100.00" timed.
void BM_ShowDigitFirstGainedDigit(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Meter m;
        App& app = m.rt->app();
        app.btn_play();
        app.show_digit("99.80", 3);
        between_frames();
        between_frames();
        const auto t0 = Clock::now();
        app.show_digit("100.00", 3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (app.read_digit(3) != "100.00") state.SkipWithError("the glyphs read back wrong");
    }
}
BENCHMARK(BM_ShowDigitFirstGainedDigit)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From nothing to the first drawn frame: load the configuration and preferences, load the scene, bind
// and start the app, render it once. The first start in a process also pays one-off costs (the QML
// engine's first types, fonts), so it is reported on its own (first_ms) besides the others (rest_ms);
// run this benchmark alone for a cold first start, as the others start apps of their own.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double first = 0, rest = 0, teardown = 0;
    bool is_first = true;
    for (auto _ : state) {
        QTemporaryDir dir;
        Options o;
        o.headless = true;
        o.data_dir = dir.path().toStdString();
        const auto t0 = Clock::now();
        auto rt = std::make_unique<Runtime>(o, true);
        const QImage frame = rt->view().grabWindow();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(frame.constBits());
        rt.reset();
        between_frames();
        const auto t2 = Clock::now();
        const double up = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(up);
        (is_first ? first : rest) += up;
        is_first = false;
        teardown += std::chrono::duration<double>(t2 - t1).count();
        if (frame.isNull()) state.SkipWithError("no frame was drawn");
    }
    state.counters["first_ms"] = first * 1e3;
    if (state.iterations() > 1)
        state.counters["rest_ms"] = rest * 1e3 / static_cast<double>(state.iterations() - 1);
    state.counters["teardown_ms"] = teardown * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The tracker's sampling in a frame of a running trip while the fix stays where it is (at 60 frames a
// second and one fix a second, nearly every frame): read the service, compare, nothing more. Once on the
// scripted service, once on a recorded drive through the real NMEA source, which first catches up with
// the frame's time.
void BM_TrackerSampleFrame(benchmark::State& state) {
    const bool nmea = state.range(0) != 0;
    auto m = running_meter(false, nmea ? std::string("nmea:" TAXI_SOURCE_DIR "/assets/city-drive.nmea") : std::string());
    if (!nmea) m->rt->scripted_location()->set_fix(10.5f, 106.25f);
    Manager_location& t = m->rt->tracker();
    t.update(kFrame);
    const float total = t.overallDistance;
    AllocCounters allocs;
    allocs.begin();
    for (auto _ : state) t.update(kFrame);
    allocs.end();
    allocs.report(state);
    if (!t.holds_fix()) state.SkipWithError("the tracker holds no fix");
    if (t.overallDistance != total) state.SkipWithError("a leg was added: the fix moved");
}
BENCHMARK(BM_TrackerSampleFrame)->Arg(0)->Arg(1)->ArgName("nmea")->Unit(benchmark::kNanosecond);

// One leg as the meter takes it: a new fix 11 m away, the haversine leg, its report to the meter and the
// distance redrawn (the redraw is most of it).
void BM_TrackerLeg(benchmark::State& state) {
    auto m = running_meter();
    ScriptedLocation& loc = *m->rt->scripted_location();
    Manager_location& t = m->rt->tracker();
    // Bare positions a receiver's second apart (its time on each), so each leg is one a car can drive.
    auto fix = [&loc](float lat, std::int64_t second) {
        LocationFix f;
        f.latitude = lat;
        f.longitude = 106.25f;
        f.time_s = static_cast<double>(second);
        loc.set_fix(f);
    };
    fix(10.5f, 0);
    t.update(kFrame);
    fix(10.5001f, 1);
    for (int i = 0; i < 200; ++i) m->rt->step(kFrame);  // the first leg's late report is behind us
    std::int64_t n = 0;
    AllocCounters allocs;
    for (auto _ : state) {
        fix(n % 2 ? 10.5001f : 10.5f, n + 2);
        allocs.begin();
        t.update(kFrame);
        allocs.end();
        if (++n % 64 == 0) {
            state.PauseTiming();
            between_frames();
            state.ResumeTiming();
        }
    }
    between_frames();
    allocs.report(state, "leg");
    if (t.lastDistance < 10.0f || t.lastDistance > 12.0f) state.SkipWithError("the legs were not 11 m");
}
BENCHMARK(BM_TrackerLeg)->Unit(benchmark::kMicrosecond);
