// The server channel on the real app, headless, against the development server on loopback: requests
// per second and their latency with many hidden sends in flight. And the currency list's answer on the
// real scene: reading a 200-element answer, and reading answers of 100, 1,000 and 5,000 currencies and
// showing them in the list box.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/devserver.h"

#include "app/runtime.h"
#include "framework/core/bramik.h"
#include "meter/app.h"
#include "meter/currency_list.h"

namespace {

std::string currency_answer(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        s += R"({"code":"C)" + std::to_string(100 + i) + R"(","symbol":"₫)" + std::to_string(i) + R"("})";
    }
    return s + "]";
}

// The app with the currency list's answer handler in the host's slot. Its own request goes to a port
// where nothing listens and fails unseen.
struct CurrencyApp {
    QTemporaryDir dir;
    std::unique_ptr<Runtime> rt;
    CurrencyApp() {
        Options o;
        o.headless = true;
        o.data_dir = dir.path().toStdString();
        o.server = "http://127.0.0.1:9";
        rt = std::make_unique<Runtime>(o, true);
        rt->app().btn_show_list_currency();
        for (int i = 0; i < 30; ++i) rt->step(1.0f / 60);
    }
};

void BM_CurrencyAnswerParse200(benchmark::State& state) {
    const std::string answer = currency_answer(200);
    for (auto _ : state) {
        Currency_answer a = parse_currency_list(answer);
        benchmark::DoNotOptimize(a);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_CurrencyAnswerParse200);

// From the answer text to the open list box with its rows in view (the Time column, `shown_ms`), and
// with the frame that draws them (`with_frame_ms`). The list stops at the row cap (1,000), so an answer
// of 5,000 is read whole and shown as 1,000. The rows of the previous iteration are deleted outside the
// timed part, as the event loop would between two frames.
void BM_CurrencyAnswerShow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CurrencyApp app;
    Bramik& host = app.rt->bramik();
    const ActionText handler = host.act_server_response;
    const std::string answer = currency_answer(n);
    handler(answer);  // the row template's first use compiles it; not timed
    const int listed = std::min<int>(n, static_cast<int>(Currency_list::kMaxRows));
    double shown = 0, framed = 0, worst = 0;
    int made = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        handler(answer);
        const double t_shown = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        app.rt->view().grabWindow();
        const double t_frame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t_shown / 1e3);
        state.PauseTiming();
        shown += t_shown;
        framed += t_frame;
        worst = std::max(worst, t_shown);
        made = static_cast<int>(host.box_rows().rows().size());
        if (host.box_rows().count() != listed || made == 0) state.SkipWithError("the box does not list the answer");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const auto it = static_cast<double>(state.iterations());
    state.counters["shown_ms"] = shown / it;
    state.counters["shown_worst_ms"] = worst;
    state.counters["with_frame_ms"] = framed / it;
    state.counters["rows_in_view"] = made;
}
BENCHMARK(BM_CurrencyAnswerShow)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// N hidden sends started in one frame, then frames until all N have answered (into the one callback
// slot); each answer's echo names its request, so every request's own latency is known.
void BM_ChannelHiddenSends(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<taxi_test::DevServer> server;
    try {
        server = std::make_unique<taxi_test::DevServer>();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    QTemporaryDir dir;
    Options o;
    o.headless = true;
    o.data_dir = dir.path().toStdString();
    o.server = server->base_url();
    Runtime rt(o, true);
    Bramik& host = rt.bramik();
    Lifetime owner;

    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> sent(static_cast<std::size_t>(n));
    std::vector<double> latencies_ms;
    int answered = 0;
    const ActionText on_answer(owner, [&](const std::string& text) {
        const auto j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_object()) return;
        const int i = std::stoi(j["fields"].back()[1].get<std::string>());
        latencies_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent[static_cast<std::size_t>(i)]).count());
        ++answered;
    });
    auto batch = [&] {
        answered = 0;
        for (int i = 0; i < n; ++i) {
            Form f = host.frm_act("echo_form");
            f.add("i", std::to_string(i));
            sent[static_cast<std::size_t>(i)] = Clock::now();
            host.send_hide(std::move(f), on_answer);
        }
        const auto give_up = Clock::now() + std::chrono::seconds(30);
        while (answered < n && Clock::now() < give_up) rt.step(1.0f / 60);
        return answered == n;
    };
    batch();  // connections opened, not timed
    latencies_ms.clear();
    for (auto _ : state) {
        if (!batch()) {
            state.SkipWithError("not every request was answered");
            return;
        }
    }
    std::sort(latencies_ms.begin(), latencies_ms.end());
    double sum = 0;
    for (double l : latencies_ms) sum += l;
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["latency_mean_ms"] = sum / static_cast<double>(latencies_ms.size());
    state.counters["latency_p50_ms"] = latencies_ms[latencies_ms.size() / 2];
    state.counters["latency_p99_ms"] = latencies_ms[latencies_ms.size() * 99 / 100];
}
BENCHMARK(BM_ChannelHiddenSends)->Arg(1)->Arg(8)->Arg(64)->Arg(256)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
