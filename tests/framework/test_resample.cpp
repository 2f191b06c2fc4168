// Resample-and-crop against a plain per-pixel computation of the same formula, and its edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "framework/core/resample.h"

namespace {
// The formula written out pixel by pixel, as directly as it reads, to check the fast one against.
std::uint8_t round_half_even(float v) {
    const float s = std::min(std::max(v, 0.0f), 1.0f) * 255.0f;
    const float fl = std::floor(s);
    const float d = s - fl;
    int r = static_cast<int>(fl);
    // Rounds up past the half, and at exactly the half only from an odd byte: 2.5 stays 2, while
    // 3.5 becomes 4.
    if (d > 0.5f || (d == 0.5f && r % 2 == 1)) ++r;
    return static_cast<std::uint8_t>(r);
}

// Scales the source to cover the target and cuts the overhang equally from both sides, then blends
// up to four source pixels for each target pixel.
Image reference(const Image& src, int W, int H) {
    const int w = src.width(), h = src.height();
    const float sa = static_cast<float>(w) / static_cast<float>(h);
    const float ta = static_cast<float>(W) / static_cast<float>(H);
    float f;
    int xo = 0, yo = 0;
    // A source wider in shape than the target is scaled by height and loses columns. For 200 x 100
    // to 50 x 50, f is 0.5 and xo is (200 - 100) / 2 = 50.
    if (sa > ta) {
        f = static_cast<float>(H) / static_cast<float>(h);
        xo = static_cast<int>((static_cast<float>(w) - ta * static_cast<float>(h)) * 0.5f);
    } else {
        f = static_cast<float>(W) / static_cast<float>(w);
        // The offset is cut to a whole pixel: 101 x 67 to 37 x 23 gives about 2.1, so sampling
        // starts at row 2. Equal shapes also come this way, with nothing to cut.
        yo = static_cast<int>((static_cast<float>(h) - static_cast<float>(w) / ta) * 0.5f);
    }
    Image out(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float sx = static_cast<float>(xo) + static_cast<float>(x) / f;
            float sy = static_cast<float>(yo) + static_cast<float>(y) / f;
            // Enlarging can point past the last pixel. For 2 x 1 to 4 x 2, f is 2 and column 3
            // maps to 1.5, which is held at 1; otherwise the ceiling would read column 2, outside
            // the source.
            sx = std::min(std::max(sx, 0.0f), static_cast<float>(w - 1));
            sy = std::min(std::max(sy, 0.0f), static_cast<float>(h - 1));
            // On a whole coordinate floor and ceiling are the same pixel and the weight is 0, so
            // that pixel comes through unblended.
            const int fx = static_cast<int>(std::floor(sx)), cx = static_cast<int>(std::ceil(sx));
            const int fy = static_cast<int>(std::floor(sy)), cy = static_cast<int>(std::ceil(sy));
            // The first digit is the column and the second the row, so c12 lies below c11 and c21
            // to its right.
            const Rgba c11 = src.pixel(fx, fy), c12 = src.pixel(fx, cy), c21 = src.pixel(cx, fy), c22 = src.pixel(cx, cy);
            const float wx = sx - std::floor(sx), wy = sy - std::floor(sy);
            auto ch = [&](std::uint8_t p11, std::uint8_t p12, std::uint8_t p21, std::uint8_t p22) {
                // Blends down each of the two columns, then across. The order matters, because the
                // results are compared byte for byte and float rounding depends on it.
                const float a = p11 / 255.0f + wy * (p12 / 255.0f - p11 / 255.0f);
                const float b = p21 / 255.0f + wy * (p22 / 255.0f - p21 / 255.0f);
                return round_half_even(a + wx * (b - a));
            };
            out.set_pixel(x, y, {ch(c11.r, c12.r, c21.r, c22.r), ch(c11.g, c12.g, c21.g, c22.g),
                                 ch(c11.b, c12.b, c21.b, c22.b), ch(c11.a, c12.a, c21.a, c22.a)});
        }
    }
    return out;
}

Image noise(int w, int h, unsigned seed) {
    // The fixed seed gives the same picture on every run, and each 32-bit draw fills the four
    // channels of one pixel.
    std::mt19937 rng(seed);
    Image img(w, h);
    for (auto& p : img.pixels()) {
        const auto v = rng();
        p = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
             static_cast<std::uint8_t>(v >> 24)};
    }
    return img;
}

// Every pixel tells where it came from: red and green the column, blue and alpha the row.
Image coordinates(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                                 static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(255 - (y >> 8))});
    return img;
}
}  // namespace

TEST(ResampleAndCrop, WiderAndTallerSourcesShowTheirMiddleSquareAtHalfSize) {
    struct Case {
        int w, h, x_offset, y_offset;
    };
    // The offsets are half of what the square crop leaves over: (200 - 100) / 2 = 50 on the longer
    // side, 0 on the other.
    for (const Case c : {Case{200, 100, 50, 0}, Case{100, 200, 0, 50}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Image src = coordinates(c.w, c.h);
        const Image out = ResampleAndCrop(src, 50, 50);
        ASSERT_EQ(out.width(), 50);
        ASSERT_EQ(out.height(), 50);
        // f = 0.5: every sample lands on a source pixel, two apart, from the offset on.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(out.pixel(x, y), src.pixel(c.x_offset + 2 * x, c.y_offset + 2 * y)) << x << "," << y;
    }
}

TEST(ResampleAndCrop, TheSourcesOwnSizeGivesAnEqualCopy) {
    // The scale is 1 and nothing is cut, so each byte must survive the trip to float and back
    // unchanged.
    for (auto [w, h] : {std::pair{64, 48}, std::pair{1, 1}, std::pair{7, 300}}) {
        const Image src = noise(w, h, static_cast<unsigned>(w * h));
        const Image out = ResampleAndCrop(src, w, h);
        EXPECT_EQ(out.pixels(), src.pixels()) << w << "x" << h;
    }
}

TEST(ResampleAndCrop, PixelValuesMatchTheFormulaComputedPixelByPixel) {
    struct Case {
        int w, h, W, H;
    };
    // Down and up, wider and taller, odd sizes, single rows and columns, a target wider than the source.
    const Case cases[] = {{101, 67, 37, 23}, {67, 101, 23, 37}, {10, 10, 33, 17}, {3, 2, 8, 8},
                          {640, 480, 512, 512}, {1, 50, 5, 5}, {50, 1, 5, 5}, {5, 5, 1, 1}, {2, 3, 300, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " -> " + std::to_string(c.W) + "x" +
                     std::to_string(c.H));
        const Image src = noise(c.w, c.h, static_cast<unsigned>(c.w * 31 + c.h));
        const Image out = ResampleAndCrop(src, c.W, c.H);
        const Image want = reference(src, c.W, c.H);
        // The sizes are checked first, since the pixel lists alone could not tell 2 x 3 from 3 x
        // 2.
        ASSERT_EQ(out.width(), c.W);
        ASSERT_EQ(out.height(), c.H);
        EXPECT_EQ(out.pixels(), want.pixels());
    }
}

TEST(ResampleAndCrop, HalvesRoundToTheEvenByte) {
    // A 2 x 1 source doubled: the column between the two pixels samples them half and half. Pick bytes
    // whose blend is exactly k + 0.5 in float arithmetic.
    int found = 0;
    for (int a = 0; a < 255; ++a) {
        const float ua = a / 255.0f, ub = (a + 1) / 255.0f;
        const float v = (ua + 0.5f * (ub - ua)) * 255.0f;
        // Skips the pairs whose blend misses the exact half in float, as they would test ordinary
        // rounding instead of the tie.
        if (v != static_cast<float>(a) + 0.5f) continue;
        ++found;
        Image src(2, 1);
        src.set_pixel(0, 0, {static_cast<std::uint8_t>(a), 0, 0, 255});
        src.set_pixel(1, 0, {static_cast<std::uint8_t>(a + 1), 0, 0, 255});
        // The scale is 2, so column 1 samples at 0.5, midway between the two source pixels.
        const Image out = ResampleAndCrop(src, 4, 2);
        // The even neighbour of the half: 4.5 goes down to 4, 5.5 up to 6.
        const int even = a % 2 == 0 ? a : a + 1;
        EXPECT_EQ(out.pixel(1, 0).r, even) << "between " << a << " and " << a + 1;
    }
    // Makes sure the filter above left enough ties, as the loop would also pass if it had skipped
    // every pair.
    ASSERT_GT(found, 10);
}

TEST(ResampleAndCrop, DegenerateInput) {
    const Image out = ResampleAndCrop(Image{}, 3, 2);  // nothing to sample: transparent
    EXPECT_EQ(out.width(), 3);
    // Six pixels at width 3 also confirm the height of 2.
    EXPECT_EQ(out.pixels(), std::vector<Rgba>(6, Rgba{0, 0, 0, 0}));
    const Image one = ResampleAndCrop(coordinates(4, 4), 0, -5);  // sizes below 1 count as 1
    EXPECT_EQ(one.width(), 1);
    EXPECT_EQ(one.height(), 1);
}
