// The history screen over years of trips, the tier screen over many tiers, and the tier lookup, on the
// real app headless.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/runtime.h"
#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/history.h"
#include "meter/km_list.h"

namespace {
using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Resident memory of the process, in kB.
long rss_kb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * 4;
}

void between_frames() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A data folder holding `n` stopped trips, made once per size and shared by the benchmarks.
const std::string& stored_trips(int n) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto& d = dirs[n];
    if (!d) {
        d = std::make_unique<QTemporaryDir>();
        Options o;
        o.headless = true;
        o.data_dir = d->path().toStdString();
        Runtime rt(o, true);
        History& h = *rt.app().history;
        // Through the history itself, as stops store them; every fifth trip ends west (no route button).
        Prefs::Transaction tx(rt.prefs());
        Prefs::Result r = Prefs::Result::success();
        for (int i = 0; i < n && r; ++i) {
            const float f = static_cast<float>(i);
            r = h.add(60 + f, 1 + (i % 40) * 0.25f, 4, 4, 12, "12/23/2026 8:" + std::to_string(i % 60) + " AM",
                      106.6f, 10.7f, i % 5 == 0 ? -1.0f : 106.7f, 10.8f, "$");
        }
        if (r) r = tx.commit();
        if (!r) throw std::runtime_error("the trips could not be stored: " + r.error());
    }
    static std::map<int, std::string> paths;
    return paths[n] = d->path().toStdString();
}

std::unique_ptr<Runtime> app_on(const std::string& data) {
    Options o;
    o.headless = true;
    o.data_dir = data;
    auto rt = std::make_unique<Runtime>(o, true);
    rt->view().grabWindow();  // the meter's first frame: its one-off costs are not the history's
    between_frames();
    return rt;
}

// From the tap on the history button to its first rows: show_history() makes the rows in view
// (first_rows_ms, also the Time column); with_frame_ms adds drawing the frame that shows them. rss_kb is what the open
// screen holds in memory.
void BM_HistoryOpen(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& data = stored_trips(n);
    double first = 0, framed = 0, worst = 0;
    long rss = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = app_on(data);
        App& app = rt->app();
        const long before = rss_kb();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        app.btn_show_history();
        const double t_rows = ms_since(t0);
        const QImage frame = rt->view().grabWindow();
        const double t_frame = ms_since(t0);
        state.PauseTiming();
        between_frames();
        rss += rss_kb() - before;
        state.SetIterationTime(t_rows / 1e3);
        first += t_rows;
        framed += t_frame;
        worst = std::max(worst, t_rows);
        rows = static_cast<int>(app.history->rows().rows().size());
        if (frame.isNull() || app.history->rows().count() != n) state.SkipWithError("the history did not open");
        rt.reset();
        between_frames();
        state.ResumeTiming();
    }
    const auto it = static_cast<double>(state.iterations());
    state.counters["first_rows_ms"] = first / it;
    state.counters["first_rows_worst_ms"] = worst;
    state.counters["with_frame_ms"] = framed / it;
    state.counters["rss_kb"] = static_cast<double>(rss) / it;
    state.counters["rows_made"] = rows;
}
BENCHMARK(BM_HistoryOpen)->Arg(10000)->Arg(50000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Scrolling the open history from top to bottom, one frame at a time: steady flicks of 40 px a frame
// (2400 px/s at 60 Hz) and, every 50 frames, a jump of a whole page. A frame is the scroll step with
// the rows it refills and the scene's bindings (frame_ms), and with drawing it (drawn_ms, every 10th
// frame, as software drawing dominates and does not depend on the list's length).
void BM_HistoryScroll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto rt = app_on(stored_trips(n));
    App& app = rt->app();
    app.btn_show_history();
    rt->view().grabWindow();
    between_frames();
    RowWindow& w = app.history->rows();
    double worst = 0, sum = 0, worst_drawn = 0, sum_drawn = 0;
    std::int64_t frames = 0, drawn = 0;
    const int made_before = w.made();
    double y = 0;
    for (auto _ : state) {
        ++frames;
        y += frames % 50 == 0 ? 800 : 40;
        if (y > w.max_scroll()) y = 0;
        const auto t0 = Clock::now();
        w.scroll_to(y);
        QCoreApplication::processEvents();
        const double t = ms_since(t0);
        worst = std::max(worst, t);
        sum += t;
        if (frames % 10 == 0) {
            const auto t1 = Clock::now();
            rt->view().grabWindow();
            const double d = t + ms_since(t1);
            worst_drawn = std::max(worst_drawn, d);
            sum_drawn += d;
            ++drawn;
        }
    }
    state.counters["frame_ms"] = sum / static_cast<double>(frames);
    state.counters["worst_frame_ms"] = worst;
    if (drawn) {
        state.counters["drawn_ms"] = sum_drawn / static_cast<double>(drawn);
        state.counters["worst_drawn_ms"] = worst_drawn;
    }
    state.counters["rows_made_while_scrolling"] = w.made() - made_before;
}
BENCHMARK(BM_HistoryScroll)->Arg(10000)->Arg(50000)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Scrolling the open history of N trips from its top to its bottom, 40 px a frame: every frame timed
// (scroll step, rows refilled, bindings); every 10th also drawn. One iteration is the whole list.
void BM_HistoryScrollTopToBottom(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto rt = app_on(stored_trips(n));
    App& app = rt->app();
    app.btn_show_history();
    rt->view().grabWindow();
    between_frames();
    RowWindow& w = app.history->rows();
    double worst = 0, sum = 0, worst_drawn = 0, sum_drawn = 0;
    std::int64_t frames = 0, drawn = 0;
    const int made_before = w.made();
    for (auto _ : state) {
        w.scroll_to(0);
        for (double y = 40; y < w.max_scroll() + 40; y += 40) {
            ++frames;
            const auto t0 = Clock::now();
            w.scroll_to(y);
            QCoreApplication::processEvents();
            const double t = ms_since(t0);
            worst = std::max(worst, t);
            sum += t;
            if (frames % 10 == 0) {
                const auto t1 = Clock::now();
                rt->view().grabWindow();
                const double d = t + ms_since(t1);
                worst_drawn = std::max(worst_drawn, d);
                sum_drawn += d;
                ++drawn;
            }
        }
        const auto shown = w.rows();
        if (shown.empty() || shown.back().second != n - 1) state.SkipWithError("the scroll did not reach the last trip");
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = sum / static_cast<double>(frames);
    state.counters["worst_frame_ms"] = worst;
    if (drawn) {
        state.counters["drawn_ms"] = sum_drawn / static_cast<double>(drawn);
        state.counters["worst_drawn_ms"] = worst_drawn;
    }
    state.counters["rows_made_while_scrolling"] = w.made() - made_before;
}
BENCHMARK(BM_HistoryScrollTopToBottom)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A data folder holding `n` tiers (1 km apart), made once per size and shared by the benchmarks.
const std::string& stored_tiers(int n) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto& d = dirs[n];
    if (!d) {
        d = std::make_unique<QTemporaryDir>();
        Options o;
        o.headless = true;
        o.data_dir = d->path().toStdString();
        Runtime rt(o, true);
        Prefs& p = rt.prefs();
        Prefs::Transaction tx(p);
        Prefs::Result r = Prefs::Result::success();
        for (int i = 0; i < n && r; ++i) {
            r = p.set_float("km_item_price_" + std::to_string(i), 2 + (i % 50) * 0.1f);
            if (r) r = p.set_int("km_item_distance_" + std::to_string(i), 1 + i);
        }
        if (r) r = p.set_int("leng_km", n);
        if (r) r = tx.commit();
        if (!r) throw std::runtime_error("the tiers could not be stored: " + r.error());
    }
    static std::map<int, std::string> paths;
    return paths[n] = d->path().toStdString();
}

// The tier screen's button with N tiers stored: time to its rows in view (`shown_ms`, the Time column),
// with the frame that draws them (`with_frame_ms`), and the rows made.
void BM_TierScreenOpen(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& data = stored_tiers(n);
    double shown = 0, framed = 0, worst = 0;
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = app_on(data);
        Km_list& k = *SceneObject::find("App")->get<Km_list>();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        k.btn_show_list_km();
        const double t_rows = ms_since(t0);
        const QImage frame = rt->view().grabWindow();
        const double t_frame = ms_since(t0);
        state.PauseTiming();
        state.SetIterationTime(t_rows / 1e3);
        shown += t_rows;
        framed += t_frame;
        worst = std::max(worst, t_rows);
        made = k.rows().made();
        if (frame.isNull() || k.rows().count() != n) state.SkipWithError("the tier screen did not open");
        rt.reset();
        between_frames();
        state.ResumeTiming();
    }
    const auto it = static_cast<double>(state.iterations());
    state.counters["shown_ms"] = shown / it;
    state.counters["shown_worst_ms"] = worst;
    state.counters["with_frame_ms"] = framed / it;
    state.counters["rows_made"] = made;
}
BENCHMARK(BM_TierScreenOpen)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// An edit saved on the open tier screen of N tiers, scrolled to its middle: the form's save (the tier
// stored, the list read again, the rows in view filled where the screen was), then the frame.
void BM_TierScreenEdit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto rt = app_on(stored_tiers(n));
    Km_list& k = *SceneObject::find("App")->get<Km_list>();
    Bramik& host = rt->bramik();
    k.btn_show_list_km();
    k.rows().scroll_to(k.rows().max_scroll() / 2);
    rt->view().grabWindow();
    between_frames();
    const int made = k.rows().made();
    double saved = 0, framed = 0, worst = 0;
    int i = 0;
    for (auto _ : state) {
        const auto shown = k.rows().rows();
        const int slot = shown.empty() ? 0 : shown[shown.size() / 2].second;
        k.show_edit_km(slot);
        k.inp_km_price.set_text(std::to_string(3 + (++i % 7)));
        const auto t0 = Clock::now();
        k.btn_add_km();
        const double t_saved = ms_since(t0);
        rt->view().grabWindow();
        const double t_frame = ms_since(t0);
        state.SetIterationTime(t_saved / 1e3);
        state.PauseTiming();
        saved += t_saved;
        framed += t_frame;
        worst = std::max(worst, t_saved);
        host.hide_msg();
        between_frames();
        state.ResumeTiming();
    }
    if (k.rows().made() != made || k.rows().count() != n) state.SkipWithError("the edit rebuilt the rows");
    const auto it = static_cast<double>(state.iterations());
    state.counters["saved_ms"] = saved / it;
    state.counters["saved_worst_ms"] = worst;
    state.counters["with_frame_ms"] = framed / it;
}
BENCHMARK(BM_TierScreenEdit)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The meter's question at each fix over 100 tiers, on its slowest path: every tier already marked, so
// the whole list is walked and the answer is the default price read from the store.
void BM_TierLookup100(benchmark::State& state) {
    QTemporaryDir dir;
    auto rt = app_on(dir.path().toStdString());
    Prefs& p = rt->prefs();
    {
        Prefs::Transaction tx(p);
        Prefs::Result r = Prefs::Result::success();
        for (int i = 0; i < 100 && r; ++i) {
            r = p.set_float("km_item_price_" + std::to_string(i), 2 + i * 0.1f);
            if (r) r = p.set_int("km_item_distance_" + std::to_string(i), 1 + i);
        }
        if (r) r = p.set_int("leng_km", 100);
        if (r) r = tx.commit();
        if (!r) state.SkipWithError("the tiers could not be stored");
    }
    Km_list& k = *SceneObject::find("App")->get<Km_list>();
    k.load();
    for (int i = 0; i < 100; ++i) k.get_price_by_km(500);  // marks them all
    float sum = 0;
    for (auto _ : state) {
        k.reset_list_km();
        sum += k.get_price_by_km(500);
    }
    benchmark::DoNotOptimize(sum);
    if (k.list_val_km.size() != 100) state.SkipWithError("the tiers were not loaded");
}
BENCHMARK(BM_TierLookup100)->Unit(benchmark::kNanosecond);

// The driver's dump with N trips stored (eleven keys each): the whole store is one of its members.
void BM_DumpWithStoredTrips(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto rt = app_on(stored_trips(n));
    std::size_t keys = 0;
    for (auto _ : state) {
        const nlohmann::ordered_json d = rt->dump();
        keys = d["prefs"].size();
        benchmark::DoNotOptimize(keys);
    }
    if (keys < static_cast<std::size_t>(n) * 11) state.SkipWithError("the dump does not hold every trip");
    state.counters["keys"] = static_cast<double>(keys);
    // Seconds per stored key (SI prefix: 1.2u = 1.2 µs): flat when the dump is linear.
    state.counters["per_key"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DumpWithStoredTrips)->Arg(10000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
