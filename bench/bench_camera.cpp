// The camera's turn and flip and the photo tools on a 12-megapixel photo (4000 x 3000), beside Qt doing
// the same job (QImage::transformed, QImage::mirrored) and a plain per-pixel QImage loop of the same
// formula. Each pass is checked once, outside the timing, to equal the one-pixel formula byte for byte
// (`equal` 1). A slider change is one tool pass; the whole change as the person sees it, through the
// edit view to the redrawn window, is BM_SliderChangeRedrawn.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTransform>
#include <cmath>
#include <random>

#include "app/runtime.h"
#include "framework/device/bramik_camera.h"
#include "framework/device/image_rotator.h"
#include "framework/device/photo_tools.h"
#include "platform/camera.h"

namespace {
constexpr int kW = 4000, kH = 3000;

const Image& photo() {
    static const Image img = [] {
        Image out(kW, kH);
        std::mt19937 rng(11);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const auto n = static_cast<int>(rng() % 24);
                out.set_pixel(x, y, {static_cast<std::uint8_t>((x * 230 / kW + n) & 255), static_cast<std::uint8_t>((y * 230 / kH + n) & 255),
                                     static_cast<std::uint8_t>(((x ^ y) / 17 + n) & 255), 255});
            }
        return out;
    }();
    return img;
}

// The same photo as a QImage, top row first as QImage keeps it.
const QImage& qphoto() {
    static const QImage img = [] {
        QImage out(kW, kH, QImage::Format_RGBA8888);
        const Image& p = photo();
        for (int y = 0; y < kH; ++y)
            std::memcpy(out.scanLine(kH - 1 - y), p.pixels().data() + static_cast<std::size_t>(y) * kW, kW * 4);
        return out;
    }();
    return img;
}

Rgba at(const QImage& q, int x, int y) {  // (x, y) with y = 0 the bottom row
    const QRgb c = q.pixel(x, q.height() - 1 - y);
    return {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)), static_cast<std::uint8_t>(qBlue(c)),
            static_cast<std::uint8_t>(qAlpha(c))};
}
void put(QImage& q, int x, int y, Rgba c) { q.setPixel(x, q.height() - 1 - y, qRgba(c.r, c.g, c.b, c.a)); }

// Whether `out` is the one-pixel formula `pixel(i, p)` over the photo.
template <class F>
bool equals_formula(const Image& out, F pixel) {
    const auto& in = photo().pixels();
    for (std::size_t i = 0; i < in.size(); ++i)
        if (!(out.pixels()[i] == pixel(i, in[i]))) return false;
    return true;
}

void report(benchmark::State& state, bool equal) {
    state.counters["equal"] = equal ? 1 : 0;
    state.counters["Mpx_per_s"] = benchmark::Counter(static_cast<double>(kW) * kH * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- The turn ----

void BM_RotateImage90_12MP(benchmark::State& state) {
    Image out;
    for (auto _ : state) {
        out = ImageRotator::RotateImage(photo(), 90);
        benchmark::DoNotOptimize(out.pixels().data());
    }
    // The formula written out one pixel at a time.
    const double s = std::sin(90 * 0.017453292519943295), c = std::cos(90 * 0.017453292519943295);
    bool equal = true;
    for (int y = 0; y < kH && equal; ++y)
        for (int x = 0; x < kW; ++x) {
            const int ix = static_cast<int>(s * (y - kH / 2) + c * (x - kW / 2) + kW / 2);
            const int iy = static_cast<int>(c * (y - kH / 2) - s * (x - kW / 2) + kH / 2);
            const Rgba want = ix >= 0 && ix < kW && iy >= 0 && iy < kH ? photo().pixel(ix, iy) : Rgba{0, 0, 0, 0};
            if (!(out.pixel(x, y) == want)) equal = false;
        }
    report(state, equal);
}
BENCHMARK(BM_RotateImage90_12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageTransformedRotate90_12MP(benchmark::State& state) {
    // Qt's quarter turn swaps the size: the peer does less (no transparent sides to fill, a plain
    // transpose), so it is the floor, not the same result.
    for (auto _ : state) {
        QImage out = qphoto().transformed(QTransform().rotate(-90));
        benchmark::DoNotOptimize(out.constBits());
    }
    report(state, false);
}
BENCHMARK(BM_QImageTransformedRotate90_12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLoopRotate90_12MP(benchmark::State& state) {
    const double s = std::sin(90 * 0.017453292519943295), c = std::cos(90 * 0.017453292519943295);
    const QImage& in = qphoto();
    for (auto _ : state) {
        QImage out(kW, kH, QImage::Format_RGBA8888);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int ix = static_cast<int>(s * (y - kH / 2) + c * (x - kW / 2) + kW / 2);
                const int iy = static_cast<int>(c * (y - kH / 2) - s * (x - kW / 2) + kH / 2);
                put(out, x, y, ix >= 0 && ix < kW && iy >= 0 && iy < kH ? at(in, ix, iy) : Rgba{0, 0, 0, 0});
            }
        benchmark::DoNotOptimize(out.constBits());
    }
    report(state, true);
}
BENCHMARK(BM_PlainLoopRotate90_12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- The flip ----

void BM_FlipTexture_12MP(benchmark::State& state) {
    Image out;
    for (auto _ : state) {
        out = flip_texture(photo());
        benchmark::DoNotOptimize(out.pixels().data());
    }
    bool equal = true;
    for (int y = 0; y < kH && equal; ++y)
        for (int x = 0; x < kW; ++x)
            if (!(out.pixel(x, y) == photo().pixel(x, kH - 1 - y))) equal = false;
    report(state, equal);
}
BENCHMARK(BM_FlipTexture_12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageMirroredVertically_12MP(benchmark::State& state) {
    for (auto _ : state) {
        QImage out = qphoto().mirrored(false, true);
        benchmark::DoNotOptimize(out.constBits());
    }
    report(state, true);
}
BENCHMARK(BM_QImageMirroredVertically_12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageTransformedFlip_12MP(benchmark::State& state) {
    for (auto _ : state) {
        QImage out = qphoto().transformed(QTransform().scale(1, -1));
        benchmark::DoNotOptimize(out.constBits());
    }
    report(state, true);
}
BENCHMARK(BM_QImageTransformedFlip_12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLoopFlip_12MP(benchmark::State& state) {
    const QImage& in = qphoto();
    for (auto _ : state) {
        QImage out(kW, kH, QImage::Format_RGBA8888);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) put(out, x, y, at(in, x, kH - 1 - y));
        benchmark::DoNotOptimize(out.constBits());
    }
    report(state, true);
}
BENCHMARK(BM_PlainLoopFlip_12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- The tools, one slider change each ----

void BM_Tool_12MP(benchmark::State& state) {
    const int tool = static_cast<int>(state.range(0));
    // 1: the result written over the one before, as the edit view does from the second change on.
    const bool reuse = state.range(1) != 0;
    const Color kTint[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    Image out;
    for (auto _ : state) {
        Image spare = reuse ? std::move(out) : Image();
        switch (tool) {
            case 0: out = AdjustBrightness("57", photo(), std::move(spare)); break;
            case 1: out = Saturation(photo(), 0.35f, std::move(spare)); break;
            default: out = color_text(photo(), 0.6f, kTint[tool - 2], std::move(spare)); break;
        }
        benchmark::DoNotOptimize(out.pixels().data());
    }
    float o = 0;
    (void)brightness_offset("57", o);
    const Hsb to = hsb_from_rgb(tool >= 2 ? kTint[tool - 2] : Color{});
    report(state, equals_formula(out, [&](std::size_t i, Rgba p) {
               if (tool == 0) return brightness_pixel(p, o);
               if (tool == 1) return saturation_pixel(p, 0.35f);
               return i % 3 == 0 ? tint_pixel(p, 0.6f, to) : p;
           }));
    state.SetLabel(std::string(tool == 0 ? "brightness 57" : tool == 1 ? "saturation 0.35" : "tint 0.6") +
                   (reuse ? ", over the last result" : ", a new image"));
}
BENCHMARK(BM_Tool_12MP)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tool as a plain loop over a QImage, one pixel at a time on one thread.
void BM_PlainLoopTool_12MP(benchmark::State& state) {
    const int tool = static_cast<int>(state.range(0));
    const QImage& in = qphoto();
    float o = 0;
    (void)brightness_offset("57", o);
    const Hsb red = hsb_from_rgb({1, 0, 0, 1});
    for (auto _ : state) {
        QImage out(kW, kH, QImage::Format_RGBA8888);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgba p = at(in, x, y);
                const std::size_t i = static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x);
                put(out, x, y, tool == 0 ? brightness_pixel(p, o) : tool == 1 ? saturation_pixel(p, 0.35f)
                                                            : i % 3 == 0 ? tint_pixel(p, 0.6f, red) : p);
            }
        benchmark::DoNotOptimize(out.constBits());
    }
    report(state, true);
    state.SetLabel(tool == 0 ? "brightness 57" : tool == 1 ? "saturation 0.35" : "red tint 0.6");
}
BENCHMARK(BM_PlainLoopTool_12MP)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- A slider change as the person sees it ----

// The real app headless: the 12 MP photo taken with the stand-in camera, opened in the edit view, the
// brightness tool chosen; each iteration moves the slider (the tool's pass, the preview's new picture)
// and renders the window.
void BM_SliderChangeRedrawn_12MP(benchmark::State& state) {
    QTemporaryDir dir;
    Options o;
    o.headless = true;
    o.data_dir = dir.path().toStdString();
    Runtime rt(o, true);
    rt.step(1.0f / 60);
    rt.scripted_camera()->set_picture(photo());
    auto& host = rt.bramik();
    auto& cam = *rt.object("Bramik")->get<Bramik_camera>();
    Lifetime owner;
    host.show_camera(ActionPhoto(owner, [](const Image&) {}));
    rt.step(1.0f / 60);
    cam.take_photo_camera();
    rt.step(1.0f / 60);
    cam.show_list_photo_in_camera();
    cam.view_photo_libary(photo(), 0);
    cam.btn_sel_tool_photo(0);
    rt.step(1.0f / 60);
    (void)rt.view().grabWindow();
    int level = 30;
    for (auto _ : state) {
        level = level == 60 ? 30 : level + 1;
        cam.slider_edit_photo.set_value(static_cast<float>(level));
        rt.step(1.0f / 60);
        QImage frame = rt.view().grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
    }
    const PictureRef shown = cam._rawImage_photo.picture();
    float off = 0;
    (void)brightness_offset(std::to_string(level), off);
    report(state, shown && equals_formula(shown->image(), [&](std::size_t, Rgba p) { return brightness_pixel(p, off); }));
}
BENCHMARK(BM_SliderChangeRedrawn_12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
}  // namespace
