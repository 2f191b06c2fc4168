// Resample-and-crop of a camera photo beside Qt's own scaling doing the same job, and applying a large
// language pack to the preferences store.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "framework/core/bramik.h"
#include "framework/core/resample.h"
#include "framework/services/bramik_lang.h"
#include "platform/image_qt.h"

namespace {

constexpr int kPhotoW = 4000, kPhotoH = 3000, kThumb = 512;

// A photo-like picture: smooth gradients with noise, so neither side gets a trivially uniform input.
Image photo() {
    Image img(kPhotoW, kPhotoH);
    std::mt19937 rng(7);
    auto& px = img.pixels();
    for (int y = 0; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x) {
            const auto n = static_cast<int>(rng() % 32);
            px[static_cast<size_t>(y) * kPhotoW + static_cast<size_t>(x)] = {
                static_cast<std::uint8_t>((x * 223 / kPhotoW + n) & 255), static_cast<std::uint8_t>((y * 223 / kPhotoH + n) & 255),
                static_cast<std::uint8_t>(((x + y) / 31 + n) & 255), 255};
        }
    return img;
}

const Image& shared_photo() {
    static const Image img = photo();
    return img;
}

void BM_ResampleAndCrop_4000x3000_to_512(benchmark::State& state) {
    const Image& src = shared_photo();
    for (auto _ : state) {
        Image out = ResampleAndCrop(src, kThumb, kThumb);
        benchmark::DoNotOptimize(out.pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResampleAndCrop_4000x3000_to_512)->Unit(benchmark::kMillisecond);

// The peer: Qt scales the photo so its shorter side is 512 (bilinear, as ours) and the middle square
// is copied out.
void BM_QImageScaledAndCentreCopy_4000x3000_to_512(benchmark::State& state) {
    const QImage src = to_qimage(shared_photo());
    for (auto _ : state) {
        const QImage scaled = src.scaled(kThumb, kThumb, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QImage out = scaled.copy((scaled.width() - kThumb) / 2, (scaled.height() - kThumb) / 2, kThumb, kThumb);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QImageScaledAndCentreCopy_4000x3000_to_512)->Unit(benchmark::kMillisecond);

// Commits in the store's write-ahead log: frames that end a transaction and belong to the log's
// current generation (the salts of its header).
int wal_commits(const std::filesystem::path& wal) {
    std::ifstream in(wal, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 32) return 0;
    auto be32 = [&b](size_t at) {
        return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
    };
    const std::uint32_t page = be32(8), salt1 = be32(16), salt2 = be32(20);
    int commits = 0;
    for (size_t at = 32; at + 24 + page <= b.size(); at += 24 + page) {
        if (be32(at + 8) != salt1 || be32(at + 12) != salt2) break;
        if (be32(at + 4) != 0) ++commits;
    }
    return commits;
}

std::string pack_2000() {
    nlohmann::ordered_json pack = nlohmann::ordered_json::object();
    for (int i = 0; i < 2000; ++i) pack["key_" + std::to_string(i)] = "Văn bản số " + std::to_string(i) + " của gói ngôn ngữ";
    return pack.dump();
}

// A chosen language's whole answer, as the server sends it: the framework's pack and the app's pack
// (half of the keys each), each a text holding a JSON object, read and applied by the pack answer's
// handler: the language, its name and both packs in one transaction, then the screen's texts.
void BM_ApplyLanguagePack(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    Options o;
    o.headless = true;
    o.data_dir = dir.path().toStdString();
    o.server = "http://127.0.0.1:9";  // the handler's own request fails unseen
    Runtime rt(o, true);
    Bramik& host = rt.bramik();
    Bramik_lang& lang = *rt.object("Bramik")->get<Bramik_lang>();
    lang.load_data_lang("vi", "Tiếng Việt", nullptr);
    const ActionText handler = host.act_server_response;
    // Written out as text: building it as an ordered object would cost the setup n² lookups.
    std::string framework = "{", app = "{";
    for (int i = 0; i < keys; ++i) {
        std::string& pack = i % 2 ? app : framework;
        if (pack.size() > 1) pack += ',';
        pack += "\"key_" + std::to_string(i) + "\":\"Văn bản số " + std::to_string(i) + " của gói ngôn ngữ\"";
    }
    framework += '}';
    app += '}';
    const std::string answer = nlohmann::ordered_json{{"key", "vi"}, {"lang_framework", framework}, {"lang_app", app}}.dump();
    const auto wal = std::filesystem::path(o.data_dir) / "prefs.sqlite-wal";
    // Store transactions of one application, counted once outside the timing.
    const int before = wal_commits(wal);
    handler(answer);
    const int transactions = wal_commits(wal) - before;
    if (rt.prefs().get_string("key_" + std::to_string(keys - 1)).empty()) state.SkipWithError("the pack was not applied");
    for (auto _ : state) handler(answer);
    state.counters["transactions"] = transactions;
    state.counters["keys"] = keys;
    // Seconds per key, shown with its SI prefix (1.2u = 1.2 µs): flat from 2,000 keys to 200,000.
    state.counters["per_key"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApplyLanguagePack)->Arg(2000)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One pack through save_data_lang: read, written in one transaction, the screen's texts refreshed.
void BM_ApplyLanguagePack_2000Keys(benchmark::State& state) {
    QTemporaryDir dir;
    Options o;
    o.headless = true;
    o.data_dir = dir.path().toStdString();
    Runtime rt(o, true);
    Bramik_lang& lang = *rt.object("Bramik")->get<Bramik_lang>();
    const std::string pack = pack_2000();
    const auto wal = std::filesystem::path(o.data_dir) / "prefs.sqlite-wal";
    const int before = wal_commits(wal);
    lang.save_data_lang(pack);
    const int transactions = wal_commits(wal) - before;
    for (auto _ : state) benchmark::DoNotOptimize(lang.save_data_lang(pack));
    state.counters["transactions"] = transactions;
    state.counters["keys"] = 2000;
}
BENCHMARK(BM_ApplyLanguagePack_2000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
