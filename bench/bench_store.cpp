// The store at years of trips: a stop (one durable history entry) and start-up with 10,000 and 50,000
// stored trips, against an empty store in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "meter/app.h"
#include "meter/history.h"
#include "platform/prefs.h"

namespace {

using Clock = std::chrono::steady_clock;

void between_frames() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A store file holding `trips` history entries laid out as the app stores them, made once per size and
// copied into each fresh data folder.
std::filesystem::path store_with(int trips) {
    static QTemporaryDir dir;
    static std::map<int, std::filesystem::path> made;
    if (auto it = made.find(trips); it != made.end()) return it->second;
    const std::filesystem::path file =
        std::filesystem::path(dir.path().toStdString()) / ("prefs_" + std::to_string(trips) + ".sqlite");
    {
        Prefs p(file);
        Prefs::Transaction tx(p);
        bool ok = true;
        for (int n = 0; n < trips && ok; ++n) {
            const std::string s = std::to_string(n);
            ok = p.set_float("h_time_" + s, 600) && p.set_float("h_km_" + s, 7.5f) && p.set_float("h_price_km_" + s, 2) &&
                 p.set_float("h_price_km_Promotional_" + s, 2) && p.set_float("h_bill_" + s, 15) &&
                 p.set_string("h_date_time_" + s, "12/3/2026 2:05 PM") && p.set_float("h_lon_start_" + s, 106.7f) &&
                 p.set_float("h_lat_start_" + s, 10.77f) && p.set_float("h_lon_end_" + s, 106.8f) &&
                 p.set_float("h_lat_end_" + s, 10.8f) && p.set_string("h_currency_" + s, "$");
        }
        ok = ok && p.set_int("length_history", trips) && tx.commit();
        if (!ok) return {};
    }
    made[trips] = file;
    return file;
}

// An app on a fresh data folder whose store holds `trips` entries.
struct MeterWith {
    QTemporaryDir dir;
    std::unique_ptr<Runtime> rt;
    double start_s = 0;
    explicit MeterWith(int trips) {
        const std::filesystem::path data(dir.path().toStdString());
        if (trips > 0) std::filesystem::copy_file(store_with(trips), data / "prefs.sqlite");
        Options o;
        o.headless = true;
        o.data_dir = data.string();
        const auto t0 = Clock::now();
        rt = std::make_unique<Runtime>(o, true);
        const QImage frame = rt->view().grabWindow();  // up to the first drawn frame
        start_s = std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(frame.constBits());
    }
};

std::size_t heap_in_use() { return mallinfo2().uordblks; }

// One stop: the trip goes into the history as one durable transaction (numbered from the store, the
// count checked against the entries around it). Play and new guest around it are not timed.
void BM_StopWithStoredTrips(benchmark::State& state) {
    const int trips = static_cast<int>(state.range(0));
    MeterWith m(trips);
    App& app = m.rt->app();
    for (auto _ : state) {
        state.PauseTiming();
        app.btn_play();
        state.ResumeTiming();
        app.btn_stop();
        state.PauseTiming();
        app.btn_new_guest();
        between_frames();
        state.ResumeTiming();
    }
    if (app.history->length_history != trips + static_cast<int>(state.iterations()) || app.history->pending_count())
        state.SkipWithError("a stop was not stored");
}
BENCHMARK(BM_StopWithStoredTrips)->Arg(0)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Start-up to the first drawn frame with `trips` stored, each run beside one on an empty store, so the
// ratio comes from one run of the same process. heap_kb is what the app holds on the heap once started.
void BM_StartUpWithStoredTrips(benchmark::State& state) {
    const int trips = static_cast<int>(state.range(0));
    if (store_with(trips).empty()) {
        state.SkipWithError("the store could not be made");
        return;
    }
    { MeterWith warm(0); }  // the process's first start pays one-off costs (QML types, fonts)
    between_frames();
    double full = 0, empty = 0, heap_full = 0, heap_empty = 0;
    for (auto _ : state) {
        for (const bool with_trips : {false, true}) {
            const std::size_t before = heap_in_use();
            auto m = std::make_unique<MeterWith>(with_trips ? trips : 0);
            const double heap = static_cast<double>(heap_in_use()) - static_cast<double>(before);
            (with_trips ? full : empty) += m->start_s;
            (with_trips ? heap_full : heap_empty) += heap;
            if (with_trips) state.SetIterationTime(m->start_s);
            m.reset();
            between_frames();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["empty_ms"] = empty * 1e3 / n;
    state.counters["ratio"] = full / empty;
    state.counters["heap_kb"] = heap_full / n / 1024;
    state.counters["heap_kb_empty"] = heap_empty / n / 1024;
}
BENCHMARK(BM_StartUpWithStoredTrips)->Arg(10000)->Arg(50000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
