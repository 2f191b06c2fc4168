#include "framework/core/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Built with -ffp-contract=off (src/CMakeLists.txt): a fused multiply-add would round differently from
// the separate float operations the result is defined by.

namespace {
struct Sample {
    int lo, hi;  // floor and ceil of the clamped sample coordinate
    float w;     // its fraction
};

// The sample points along one axis: offset + i / f, clamped to 0 .. size - 1. Each axis depends on one
// coordinate only, so a column's (or row's) sample is the same for every pixel in it.
std::vector<Sample> samples(int count, int offset, float f, int size) {
    std::vector<Sample> out(static_cast<size_t>(count));
    const float top = static_cast<float>(size - 1);
    for (int i = 0; i < count; ++i) {
        const float s = std::clamp(static_cast<float>(offset) + static_cast<float>(i) / f, 0.0f, top);
        const float fl = std::floor(s);
        out[static_cast<size_t>(i)] = {static_cast<int>(fl), static_cast<int>(std::ceil(s)), s - fl};
    }
    return out;
}

std::uint8_t to_byte(float v) {
    // Clamped to 0..1, scaled, rounded to nearest with halves to even (the default rounding mode).
    return static_cast<std::uint8_t>(std::lrint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Image ResampleAndCrop(const Image& source, int W, int H) {
    W = std::max(W, 1);
    H = std::max(H, 1);
    Image result(W, H);
    const int w = source.width(), h = source.height();
    if (source.empty()) return result;

    const float source_aspect = static_cast<float>(w) / static_cast<float>(h);
    const float target_aspect = static_cast<float>(W) / static_cast<float>(H);
    float f = 0;
    int x_offset = 0, y_offset = 0;
    if (source_aspect > target_aspect) {
        f = static_cast<float>(H) / static_cast<float>(h);
        x_offset = static_cast<int>((static_cast<float>(w) - target_aspect * static_cast<float>(h)) * 0.5f);
    } else {
        f = static_cast<float>(W) / static_cast<float>(w);
        y_offset = static_cast<int>((static_cast<float>(h) - static_cast<float>(w) / target_aspect) * 0.5f);
    }

    const std::vector<Sample> xs = samples(W, x_offset, f, w);
    const std::vector<Sample> ys = samples(H, y_offset, f, h);
    // A byte divided by 255, as a table: the same float the division gives.
    std::array<float, 256> unit{};
    for (int i = 0; i < 256; ++i) unit[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;

    const std::vector<Rgba>& src = source.pixels();  // read once, as a whole
    std::vector<Rgba> out(static_cast<size_t>(W) * static_cast<size_t>(H));
    const auto channel = [&unit](std::uint8_t c11, std::uint8_t c12, std::uint8_t c21, std::uint8_t c22, float wx,
                                 float wy) {
        const float a = unit[c11] + wy * (unit[c12] - unit[c11]);
        const float b = unit[c21] + wy * (unit[c22] - unit[c21]);
        return to_byte(a + wx * (b - a));
    };
    for (int y = 0; y < H; ++y) {
        const Sample& sy = ys[static_cast<size_t>(y)];
        const Rgba* row_lo = src.data() + static_cast<size_t>(sy.lo) * static_cast<size_t>(w);
        const Rgba* row_hi = src.data() + static_cast<size_t>(sy.hi) * static_cast<size_t>(w);
        Rgba* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(W);
        for (int x = 0; x < W; ++x) {
            const Sample& sx = xs[static_cast<size_t>(x)];
            const Rgba& c11 = row_lo[sx.lo];
            const Rgba& c12 = row_hi[sx.lo];
            const Rgba& c21 = row_lo[sx.hi];
            const Rgba& c22 = row_hi[sx.hi];
            dst[x] = {channel(c11.r, c12.r, c21.r, c22.r, sx.w, sy.w), channel(c11.g, c12.g, c21.g, c22.g, sx.w, sy.w),
                      channel(c11.b, c12.b, c21.b, c22.b, sx.w, sy.w), channel(c11.a, c12.a, c21.a, c22.a, sx.w, sy.w)};
        }
    }
    result.pixels() = std::move(out);  // written once, as a whole
    return result;
}
