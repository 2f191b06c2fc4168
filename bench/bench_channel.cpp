// The currency list's answer on the real scene, headless: reading a 200-element answer, and reading it
// and showing it as rows in the list box.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <memory>
#include <string>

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

// From the answer text to the open list box with its 200 rows; the rows of the previous iteration are
// deleted outside the timed part, as the event loop would between two frames.
void BM_CurrencyAnswerShow200(benchmark::State& state) {
    CurrencyApp app;
    Bramik& host = app.rt->bramik();
    const ActionText handler = host.act_server_response;
    const std::string answer = currency_answer(200);
    handler(answer);  // the row template's first use compiles it; not timed
    for (auto _ : state) {
        handler(answer);
        state.PauseTiming();
        if (host.area_body_box.children().size() != 200) state.SkipWithError("the box does not hold 200 rows");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CurrencyAnswerShow200)->Unit(benchmark::kMillisecond);

}  // namespace
