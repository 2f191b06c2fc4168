// The camera's turn and flip and the photo tools, against the formulas computed here one pixel at a
// time, and the whole-image passes (in bands on threads) against the one-pixel functions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "framework/device/image_rotator.h"
#include "framework/device/photo_tools.h"
#include "platform/camera.h"

namespace {
Image random_image(int w, int h, unsigned seed, bool any_alpha) {
    std::mt19937 rng(seed);
    Image img(w, h);
    for (Rgba& p : img.pixels()) {
        const auto v = rng();
        p = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
             any_alpha ? static_cast<std::uint8_t>(v >> 24) : std::uint8_t{255}};
    }
    return img;
}

// The turn as its algorithm states it, written out plainly.
Image rotate_by_formula(const Image& in, int angle) {
    const int W = in.width(), H = in.height();
    const double phi = angle * 0.017453292519943295;
    const double s = std::sin(phi), c = std::cos(phi);
    const int hx = W / 2, hy = H / 2;
    Image out(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int dy = y - hy, dx = x - hx;
            double sx = s * dy + c * dx;
            sx = sx + hx;
            double sy = c * dy - s * dx;
            sy = sy + hy;
            const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
            out.set_pixel(x, y, ix >= 0 && ix < W && iy >= 0 && iy < H ? in.pixel(ix, iy) : Rgba{0, 0, 0, 0});
        }
    return out;
}
}  // namespace

TEST(CameraTurn, EqualsTheFormulaOnOddEvenAndSquareSizes) {
    for (const auto& [w, h] : {std::pair{5, 5}, {640, 480}, {480, 480}, {7, 4}, {1, 3}})
        for (int angle : {90, 0, 45, 180, -30}) {
            const Image in = random_image(w, h, static_cast<unsigned>(w * 31 + angle), true);
            const Image out = ImageRotator::RotateImage(in, angle);
            ASSERT_EQ(out.width(), w);
            ASSERT_EQ(out.height(), h);
            EXPECT_TRUE(out.pixels() == rotate_by_formula(in, angle).pixels()) << w << "x" << h << " at " << angle;
        }
}

TEST(CameraTurn, AQuarterTurnIsCounterClockwiseAndKeepsTheSize) {
    // 640 x 480: the centre square of 480 columns (81 to 560, the halves being truncated) turns, the
    // columns each side come out transparent.
    const Image in = stand_in_pattern(640, 480);
    const Image out = ImageRotator::RotateImage(in, 90);
    ASSERT_EQ(out.width(), 640);
    ASSERT_EQ(out.height(), 480);
    for (int y = 0; y < 480; y += 7) {
        EXPECT_EQ(out.pixel(0, y), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(out.pixel(80, y), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(out.pixel(81, y).a, 255);
        EXPECT_EQ(out.pixel(560, y).a, 255);
        EXPECT_EQ(out.pixel(562, y), (Rgba{0, 0, 0, 0}));  // 561: the tiny cosine lets the top rows' -0.99... in
        EXPECT_EQ(out.pixel(639, y), (Rgba{0, 0, 0, 0}));
    }
    // Counter-clockwise with row 0 at the bottom: what was on the right comes to the top, the bottom
    // row goes to the right (within a pixel: the truncation may take the neighbour; red and green
    // ramp by under 1 a pixel).
    const auto near = [](Rgba a, Rgba b) { return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1; };
    EXPECT_TRUE(near(out.pixel(320, 479), in.pixel(559, 240)));
    EXPECT_TRUE(near(out.pixel(559, 240), in.pixel(320, 0)));
    EXPECT_TRUE(near(out.pixel(81, 240), in.pixel(320, 479)));
    EXPECT_TRUE(near(out.pixel(320, 0), in.pixel(80, 240)));
    EXPECT_FALSE(near(out.pixel(320, 479), in.pixel(81, 240))) << "a clockwise turn would put this here";
    // 5 x 5: destination (x, y) is source (y, 4 - x), but where the tiny cosine of 90 degrees pushes a
    // coordinate just under a whole number, which truncates one lower: (0, 1) takes (0, 4), not (1, 4).
    const Image five = random_image(5, 5, 5, true);
    const Image t = ImageRotator::RotateImage(five, 90);
    EXPECT_EQ(t.pixel(2, 2), five.pixel(2, 2));
    EXPECT_EQ(t.pixel(4, 2), five.pixel(2, 0));
    EXPECT_EQ(t.pixel(2, 4), five.pixel(4, 2));
    EXPECT_EQ(t.pixel(0, 1), five.pixel(0, 4));
    EXPECT_NE(t.pixel(0, 1), five.pixel(1, 4));
}

TEST(CameraFlip, PutsTheRowsInReverseOrderAfterTheTurn) {
    for (const auto& [w, h] : {std::pair{5, 5}, {640, 480}, {480, 480}, {3, 8}}) {
        const Image in = random_image(w, h, static_cast<unsigned>(h), true);
        const Image out = flip_texture(in);
        ASSERT_EQ(out.width(), w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; x += 3) ASSERT_EQ(out.pixel(x, y), in.pixel(x, h - 1 - y));
        // Turn, then flip: not the same as the other order on a picture that is not symmetric.
        const Image both = flip_texture(ImageRotator::RotateImage(in, 90));
        const Image turned = rotate_by_formula(in, 90);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(both.pixel(x, y), turned.pixel(x, h - 1 - y));
        if (w > 1 && h > 1) {
            EXPECT_FALSE(both.pixels() == ImageRotator::RotateImage(flip_texture(in), 90).pixels());
        }
    }
}

TEST(PhotoTools, BrightnessOffsetsOfTheSlider) {
    float o = 1;
    for (const auto& [level, d] : {std::pair{30, -102}, {43, -36}, {50, 0}, {60, 51}, {0, -255}, {200, 255}}) {
        ASSERT_TRUE(brightness_offset(std::to_string(level), o));
        EXPECT_EQ(o, static_cast<float>(d) / 255.0f) << level;
    }
    EXPECT_FALSE(brightness_offset("4.5", o));
    EXPECT_FALSE(brightness_offset("", o));
    const Image in = random_image(4, 4, 1, true);
    EXPECT_TRUE(AdjustBrightness("x", in).pixels() == in.pixels());
}

TEST(PhotoTools, BrightnessChangesOpaquePixelsOnly) {
    Image in(4, 1);
    in.set_pixel(0, 0, {100, 200, 0, 255});
    in.set_pixel(1, 0, {255, 3, 250, 255});
    in.set_pixel(2, 0, {100, 200, 0, 128});  // half transparent
    in.set_pixel(3, 0, {100, 200, 0, 0});    // transparent
    struct Case {
        const char* level;
        Rgba first, second;
    };
    for (const Case& c : {Case{"50", {100, 200, 0, 255}, {255, 3, 250, 255}},
                          Case{"60", {151, 251, 51, 255}, {255, 54, 255, 255}},
                          Case{"30", {0, 98, 0, 255}, {153, 0, 148, 255}},
                          Case{"43", {64, 164, 0, 255}, {219, 0, 214, 255}}}) {
        const Image out = AdjustBrightness(c.level, in);
        EXPECT_EQ(out.pixel(0, 0), c.first) << c.level;
        EXPECT_EQ(out.pixel(1, 0), c.second) << c.level;
        EXPECT_EQ(out.pixel(2, 0), in.pixel(2, 0)) << c.level;
        EXPECT_EQ(out.pixel(3, 0), in.pixel(3, 0)) << c.level;
    }
}

TEST(PhotoTools, SaturationAtZeroGivesEveryColourBack) {
    // Every one of the 16.7 million colours: rounding the channels back makes the trip through HSB exact
    // (truncating would not).
    int changed = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const Rgba p{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
                if (!(saturation_pixel(p, 0.0f) == p)) ++changed;
            }
    EXPECT_EQ(changed, 0);
    // A grey pixel stays grey only at 0: above it takes the red cast of hue 0.
    EXPECT_EQ(saturation_pixel({128, 128, 128, 255}, 0.0f), (Rgba{128, 128, 128, 255}));
    EXPECT_EQ(saturation_pixel({128, 128, 128, 255}, 0.5f), (Rgba{128, 64, 64, 255}));
    // Past 1 the weakest channel goes below 0 and is clamped.
    EXPECT_EQ(saturation_pixel({200, 100, 100, 255}, 1.0f), (Rgba{200, 0, 0, 255}));
}

TEST(PhotoTools, TheTintTouchesEveryThirdPixelOfTheArray) {
    const Image in = random_image(7, 5, 3, true);  // 35 pixels: rows do not start on a multiple of 3
    const Color red{1, 0, 0, 1};
    EXPECT_TRUE(color_text(in, 0.0f, red).pixels() == in.pixels());
    const Image full = color_text(in, 1.0f, red);
    for (std::size_t i = 0; i < in.pixels().size(); ++i)
        EXPECT_EQ(full.pixels()[i], (i % 3 == 0 ? Rgba{255, 0, 0, 255} : in.pixels()[i])) << i;
    // Black at 0.5 takes the tint's hue and saturation at half brightness: (0.5, 0, 0, 1).
    Image black(4, 1, {0, 0, 0, 255});
    const Image half = color_text(black, 0.5f, red);
    EXPECT_EQ(half.pixels()[0], (Rgba{128, 0, 0, 255}));
    EXPECT_EQ(half.pixels()[1], (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(half.pixels()[3], (Rgba{128, 0, 0, 255}));
    const Hsb h = hsb_lerp(hsb_from_rgb({0, 0, 0, 1}), hsb_from_rgb(red), 0.5f);
    EXPECT_EQ(rgb_from_hsb(h), (Color{0.5f, 0, 0, 1}));
    // The factor is clamped: past 1 is 1.
    EXPECT_TRUE(color_text(in, 3.0f, red).pixels() == full.pixels());
}

TEST(PhotoTools, WholeImagePassesEqualTheOnePixelFormulas) {
    // Large enough to run in bands on several threads.
    const Image in = random_image(1200, 900, 9, true);
    for (const char* level : {"30", "43", "57", "60"}) {
        float o = 0;
        ASSERT_TRUE(brightness_offset(level, o));
        const Image out = AdjustBrightness(level, in);
        for (std::size_t i = 0; i < in.pixels().size(); ++i)
            ASSERT_EQ(out.pixels()[i], brightness_pixel(in.pixels()[i], o)) << level << " at " << i;
    }
    for (float v : {0.0f, 0.3f, 1.0f}) {
        const Image out = Saturation(in, v);
        for (std::size_t i = 0; i < in.pixels().size(); ++i) ASSERT_EQ(out.pixels()[i], saturation_pixel(in.pixels()[i], v));
    }
    const Color green{0, 1, 0, 1};
    const Hsb to = hsb_from_rgb(green);
    const Image out = color_text(in, 0.7f, green);
    for (std::size_t i = 0; i < in.pixels().size(); ++i)
        ASSERT_EQ(out.pixels()[i], (i % 3 == 0 ? tint_pixel(in.pixels()[i], 0.7f, to) : in.pixels()[i]));
}

TEST(PhotoTools, FourPixelsAtATimeEqualTheFormulaOnEveryColour) {
    // Every colour of the cube once, its alpha varied, starting at `shift` so that each colour also
    // comes at a place the tint touches (a multiple of 3) in one of three pictures.
    const auto cube = [](std::uint32_t shift) {
        Image img(4096, 4096);
        auto& px = img.pixels();
        for (std::uint32_t i = 0; i < px.size(); ++i) {
            const std::uint32_t c = (i + shift) & 0xFFFFFFu;
            px[i] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
                     static_cast<std::uint8_t>((c * 7) >> 3)};
        }
        return img;
    };
    const Image all = cube(0);
    for (float v : {0.35f, 1.2f, -0.4f}) {
        const Image out = Saturation(all, v);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < all.pixels().size(); ++i) wrong += !(out.pixels()[i] == saturation_pixel(all.pixels()[i], v));
        EXPECT_EQ(wrong, 0u) << "saturation " << v;
    }
    const Color tints[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (std::uint32_t shift = 0; shift < 3; ++shift) {
        const Image in = shift == 0 ? all : cube(shift);
        const Color& to = tints[shift];
        const float t = 0.3f + 0.3f * static_cast<float>(shift);
        const Image out = color_text(in, t, to);
        const Hsb h = hsb_from_rgb(to);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < in.pixels().size(); ++i)
            wrong += !(out.pixels()[i] == (i % 3 == 0 ? tint_pixel(in.pixels()[i], t, h) : in.pixels()[i]));
        EXPECT_EQ(wrong, 0u) << "tint " << shift;
    }
    // A tint toward black and toward grey take the other branches of the blend.
    for (const Color& to : {Color{0, 0, 0, 1}, Color{0.5f, 0.5f, 0.5f, 0.5f}}) {
        const Image out = color_text(all, 0.5f, to);
        const Hsb h = hsb_from_rgb(to);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < all.pixels().size(); i += 3) wrong += !(out.pixels()[i] == tint_pixel(all.pixels()[i], 0.5f, h));
        EXPECT_EQ(wrong, 0u) << to.r;
    }
}

TEST(PhotoTools, ASpareImageIsWrittenOverWhole) {
    const Image in = random_image(900, 700, 21, true);
    const auto spare = [] { return random_image(900, 700, 99, true); };  // what an earlier result left
    EXPECT_TRUE(AdjustBrightness("57", in, spare()).pixels() == AdjustBrightness("57", in).pixels());
    EXPECT_TRUE(Saturation(in, 0.4f, spare()).pixels() == Saturation(in, 0.4f).pixels());
    EXPECT_TRUE(color_text(in, 0.6f, {0, 0, 1, 1}, spare()).pixels() == color_text(in, 0.6f, {0, 0, 1, 1}).pixels());
    // A spare of another size is not used.
    EXPECT_TRUE(Saturation(in, 0.4f, random_image(7, 7, 1, true)).pixels() == Saturation(in, 0.4f).pixels());
}

TEST(PhotoTools, HsbConversionFollowsItsFormulas) {
    const Hsb h = hsb_from_rgb({1.0f, 0.5f, 0.0f, 0.25f});
    EXPECT_FLOAT_EQ(h.h, 30.0f / 360.0f);
    EXPECT_FLOAT_EQ(h.s, 1.0f);
    EXPECT_FLOAT_EQ(h.b, 1.0f);
    EXPECT_FLOAT_EQ(h.a, 0.25f);
    EXPECT_EQ(rgb_from_hsb({0.5f, 0.0f, 0.3f, 1}), (Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(rgb_from_hsb({1.5f, 0.5f, 0.3f, 1}), (Color{0, 0, 0, 1}));  // a hue past a full turn is black
    // The shorter way round: from 350 degrees toward 10 passes 0, not 180.
    const Hsb mid = hsb_lerp({350.0f / 360.0f, 1, 1, 1}, {10.0f / 360.0f, 1, 1, 1}, 0.5f);
    const float deg = mid.h * 360.0f;  // 0 and 360 are the same hue
    EXPECT_LT(std::min(deg, 360.0f - deg), 1e-3f) << deg;
}
