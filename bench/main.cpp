// The benchmarks run the real app, whose window needs the Qt application first: offscreen and drawn in
// software, so they run with no display or GPU.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/log.h"
#include "platform/audio.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    prefer_ffmpeg_media_backend();
    QGuiApplication app(argc, argv);
    Log::instance().set_stderr(false);  // the app's log goes to its data folder, not into the tables
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
