#include "framework/device/photo_tools.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "framework/device/pixel_bands.h"

namespace {
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Unity-style angle helpers, in floats: t into 0..length, and the shorter way from a to b.
float repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
float lerp_angle(float a, float b, float t) {
    float delta = repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * clamp01(t);
}
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

Rgba bytes_of(const Color& c) { return {channel_byte(c.r), channel_byte(c.g), channel_byte(c.b), channel_byte(c.a)}; }

// Where a pass writes: the spare when it has the size (every pixel is written over), else a new image.
Image output_for(const Image& in, Image spare) {
    if (spare.width() == in.width() && spare.height() == in.height()) return spare;
    return Image(in.width(), in.height());
}

// Every pixel of `in` through `pixel`, on bands of rows.
template <class F>
Image each_pixel(const Image& in, F pixel, Image spare) {
    Image out = output_for(in, std::move(spare));
    const Rgba* src = in.pixels().data();
    Rgba* dst = out.pixels().data();
    const std::size_t w = static_cast<std::size_t>(in.width());
    for_row_bands(in.height(), static_cast<std::int64_t>(in.pixels().size()), [&](int y0, int y1) {
        for (std::size_t i = static_cast<std::size_t>(y0) * w, e = static_cast<std::size_t>(y1) * w; i < e; ++i)
            dst[i] = pixel(i, src[i]);
    });
    return out;
}
}  // namespace

Hsb hsb_from_rgb(const Color& c) {
    Hsb out{0, 0, 0, c.a};
    const float r = c.r, g = c.g, b = c.b;
    const float max = std::max(r, std::max(g, b));
    if (max <= 0) return out;
    const float min = std::min(r, std::min(g, b));
    const float dif = max - min;
    if (max > min) {
        if (g == max) {
            out.h = (b - r) / dif * 60.0f + 120.0f;
        } else if (b == max) {
            out.h = (r - g) / dif * 60.0f + 240.0f;
        } else if (b > g) {
            out.h = (g - b) / dif * 60.0f + 360.0f;
        } else {
            out.h = (g - b) / dif * 60.0f;
        }
        if (out.h < 0) out.h = out.h + 360.0f;
    } else {
        out.h = 0;
    }
    out.h *= 1.0f / 360.0f;
    out.s = dif / max;
    out.b = max;
    return out;
}

Color rgb_from_hsb(const Hsb& hsb) {
    float r = hsb.b, g = hsb.b, b = hsb.b;
    if (hsb.s != 0) {
        const float max = hsb.b;
        const float dif = hsb.b * hsb.s;
        const float min = hsb.b - dif;
        const float h = hsb.h * 360.0f;
        if (h < 60.0f) {
            r = max;
            g = h * dif / 60.0f + min;
            b = min;
        } else if (h < 120.0f) {
            r = -(h - 120.0f) * dif / 60.0f + min;
            g = max;
            b = min;
        } else if (h < 180.0f) {
            r = min;
            g = max;
            b = (h - 120.0f) * dif / 60.0f + min;
        } else if (h < 240.0f) {
            r = min;
            g = -(h - 240.0f) * dif / 60.0f + min;
            b = max;
        } else if (h < 300.0f) {
            r = (h - 240.0f) * dif / 60.0f + min;
            g = min;
            b = max;
        } else if (h <= 360.0f) {
            r = max;
            g = min;
            b = -(h - 360.0f) * dif / 60.0f + min;
        } else {
            r = g = b = 0;
        }
    }
    return {clamp01(r), clamp01(g), clamp01(b), hsb.a};
}

Hsb hsb_lerp(const Hsb& a, const Hsb& b, float t) {
    float h = 0, s = 0;
    if (a.b == 0) {
        h = b.h;
        s = b.s;
    } else if (b.b == 0) {
        h = a.h;
        s = a.s;
    } else {
        if (a.s == 0) {
            h = b.h;
        } else if (b.s == 0) {
            h = a.h;
        } else {
            float angle = lerp_angle(a.h * 360.0f, b.h * 360.0f, t);
            while (angle < 0.0f) angle += 360.0f;
            while (angle > 360.0f) angle -= 360.0f;
            h = angle / 360.0f;
        }
        s = lerp(a.s, b.s, t);
    }
    return {h, s, lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

std::uint8_t channel_byte(float v) {
    // Rounds to the nearest, ties to even, as nearbyint does in the default rounding mode: adding 2^23
    // leaves no fraction bits, so the sum is rounded by the addition itself (and costs no library call
    // on a processor without a rounding instruction).
    constexpr float kShift = 8388608.0f;
    const float x = clamp01(v) * 255.0f;
    const float shifted = x + kShift;  // IEEE arithmetic (no fast-math): the two roundings stay
    return static_cast<std::uint8_t>(shifted - kShift);
}

namespace {
// A byte over 255 as a float, as Color::from_bytes divides it.
const std::array<float, 256> kByteFloat = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = static_cast<float>(v) / 255.0f;
    return t;
}();
}  // namespace

Color color_of(Rgba c) { return {kByteFloat[c.r], kByteFloat[c.g], kByteFloat[c.b], kByteFloat[c.a]}; }

bool brightness_offset(const std::string& brightness, float& offset) {
    int L = 0;
    const char* b = brightness.data();
    const char* e = b + brightness.size();
    if (const auto r = std::from_chars(b, e, L); r.ec != std::errc() || r.ptr != e) return false;
    // In 64 bits: a huge L clamps rather than overflows.
    const std::int64_t D = std::clamp<std::int64_t>(static_cast<std::int64_t>(L) * 51 / 10 - 255, -255, 255);
    offset = static_cast<float>(D) / 255.0f;
    return true;
}

Rgba brightness_pixel(Rgba p, float offset) {
    if (p.a != 255) return p;  // only an alpha of exactly 1 is brightened
    const auto channel = [offset](std::uint8_t v) { return channel_byte(std::max(v / 255.0f + offset, 0.0f)); };
    return {channel(p.r), channel(p.g), channel(p.b), 255};
}

Rgba saturation_pixel(Rgba p, float angle) {
    Hsb h = hsb_from_rgb(color_of(p));
    h.s += angle;
    return bytes_of(rgb_from_hsb(h));
}

Rgba tint_pixel(Rgba p, float angle, const Hsb& to) { return bytes_of(rgb_from_hsb(hsb_lerp(hsb_from_rgb(color_of(p)), to, angle))); }

Image AdjustBrightness(const std::string& brightness, const Image& textPhoto, Image spare) {
    float offset = 0;
    if (!brightness_offset(brightness, offset)) return textPhoto;
    // A byte's result depends on the byte alone: one table of the 256 answers serves every channel.
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = brightness_pixel({static_cast<std::uint8_t>(v), 0, 0, 255}, offset).r;
    return each_pixel(
        textPhoto,
        [&table](std::size_t, Rgba p) {
            if (p.a != 255) return p;
            return Rgba{table[p.r], table[p.g], table[p.b], 255};
        },
        std::move(spare));
}

namespace {
// The saturation and the tint four pixels at a time (GCC vector extensions, SSE on x86-64): every
// branch of the one-pixel formulas is computed for all four and the right one selected, each lane
// doing the very same float operations in the same order, so the bytes equal the one-pixel functions.
namespace lanes {
typedef float vf __attribute__((vector_size(16)));
typedef std::int32_t vi __attribute__((vector_size(16)));
constexpr int kLanes = 4;

inline vf splat(float x) { return vf{x, x, x, x}; }
inline vf sel(vi m, vf a, vf b) { return m ? a : b; }
inline vf vmax(vf a, vf b) { return sel(a < b, b, a); }  // as std::max
inline vf vmin(vf a, vf b) { return sel(b < a, b, a); }  // as std::min
inline vf vclamp01(vf v) { return sel(v < 0.0f, splat(0), sel(v > 1.0f, splat(1), v)); }

struct Px {
    vf r, g, b, a;
};

inline Px load(const Rgba* p, std::size_t stride) {
    Px out;
    for (int k = 0; k < kLanes; ++k) {
        const Rgba& c = p[static_cast<std::size_t>(k) * stride];
        out.r[k] = kByteFloat[c.r];
        out.g[k] = kByteFloat[c.g];
        out.b[k] = kByteFloat[c.b];
        out.a[k] = kByteFloat[c.a];
    }
    return out;
}

inline vi bytes(vf v) {
    constexpr float kShift = 8388608.0f;  // as channel_byte
    const vf x = vclamp01(v) * 255.0f;
    return __builtin_convertvector((x + kShift) - kShift, vi);
}

inline void store(Rgba* p, std::size_t stride, const Px& c) {
    const vi r = bytes(c.r), g = bytes(c.g), b = bytes(c.b), a = bytes(c.a);
    for (int k = 0; k < kLanes; ++k)
        p[static_cast<std::size_t>(k) * stride] = {static_cast<std::uint8_t>(r[k]), static_cast<std::uint8_t>(g[k]),
                                                   static_cast<std::uint8_t>(b[k]), static_cast<std::uint8_t>(a[k])};
}

// hsb_from_rgb; the Px's r, g, b, a become h, s, b, a.
inline Px hsb(const Px& c) {
    const vf mx = vmax(c.r, vmax(c.g, c.b)), mn = vmin(c.r, vmin(c.g, c.b));
    const vf dif = mx - mn;
    const vf hg = (c.b - c.r) / dif * 60.0f + 120.0f;
    const vf hb = (c.r - c.g) / dif * 60.0f + 240.0f;
    const vf q = (c.g - c.b) / dif * 60.0f;
    vf h = sel(c.g == mx, hg, sel(c.b == mx, hb, sel(c.b > c.g, q + 360.0f, q)));
    h = sel(h < 0.0f, h + 360.0f, h);
    h = sel(mx > mn, h, splat(0));
    h = h * (1.0f / 360.0f);
    const vf s = dif / mx;
    const vi black = mx <= 0.0f;
    return {sel(black, splat(0), h), sel(black, splat(0), s), sel(black, splat(0), mx), c.a};
}

// rgb_from_hsb of Px {h, s, b, a}.
inline Px rgb(const Px& x) {
    const vf H = x.r * 360.0f, mx = x.b, dif = x.b * x.g, mn = x.b - dif;
    const vf up0 = H * dif / 60.0f + mn;
    const vf dn1 = -(H - 120.0f) * dif / 60.0f + mn;
    const vf up2 = (H - 120.0f) * dif / 60.0f + mn;
    const vf dn3 = -(H - 240.0f) * dif / 60.0f + mn;
    const vf up4 = (H - 240.0f) * dif / 60.0f + mn;
    const vf dn5 = -(H - 360.0f) * dif / 60.0f + mn;
    const vi c0 = H < 60.0f, c1 = H < 120.0f, c2 = H < 180.0f, c3 = H < 240.0f, c4 = H < 300.0f, c5 = H <= 360.0f;
    const vf zero = splat(0);
    vf r = sel(c0, mx, sel(c1, dn1, sel(c2, mn, sel(c3, mn, sel(c4, up4, sel(c5, mx, zero))))));
    vf g = sel(c0, up0, sel(c1, mx, sel(c2, mx, sel(c3, dn3, sel(c4, mn, sel(c5, mn, zero))))));
    vf b = sel(c0, mn, sel(c1, mn, sel(c2, up2, sel(c3, mx, sel(c4, mx, sel(c5, dn5, zero))))));
    const vi grey = x.g == 0.0f;
    r = sel(grey, x.b, r);
    g = sel(grey, x.b, g);
    b = sel(grey, x.b, b);
    return {vclamp01(r), vclamp01(g), vclamp01(b), x.a};
}

// hsb_lerp of the pixels toward one colour `to` by t.
inline Px lerp_toward(const Px& a, const Hsb& to, float t) {
    const float tc = clamp01(t);
    vf h, s;
    if (to.b == 0) {
        h = a.r;
        s = a.g;
    } else {
        vf hue = a.r;  // kept where `to` has no saturation
        if (to.s != 0) {
            // lerp_angle(A, B, t) with repeat(B - A, 360): B - A lies within -360 .. 360, where floor is
            // the truncation, one lower below a negative whole number.
            const vf A = a.r * 360.0f, B = splat(to.h * 360.0f);
            const vf x = B - A;
            const vf y = x / 360.0f;
            const vf ty = __builtin_convertvector(__builtin_convertvector(y, vi), vf);
            const vf fl = sel(y < ty, ty - 1.0f, ty);
            vf delta = x - fl * 360.0f;
            delta = sel(delta < 0.0f, splat(0), sel(360.0f < delta, splat(360), delta));  // std::clamp
            delta = sel(delta > 180.0f, delta - 360.0f, delta);
            vf angle = A + delta * tc;
            // One turn at most either way: A is within 0 .. 360 and delta within -180 .. 180.
            angle = sel(angle < 0.0f, angle + 360.0f, angle);
            angle = sel(angle > 360.0f, angle - 360.0f, angle);
            hue = angle / 360.0f;
        }
        h = sel(a.g == 0.0f, splat(to.h), hue);
        s = a.g + (splat(to.s) - a.g) * tc;
    }
    const vi dark = a.b == 0.0f;
    return {sel(dark, splat(to.h), h), sel(dark, splat(to.s), s), a.b + (splat(to.b) - a.b) * tc,
            a.a + (splat(to.a) - a.a) * tc};
}
}  // namespace lanes
}  // namespace

Image Saturation(const Image& inTex, float angle, Image spare) {
    Image out = output_for(inTex, std::move(spare));
    const Rgba* src = inTex.pixels().data();
    Rgba* dst = out.pixels().data();
    const std::size_t w = static_cast<std::size_t>(inTex.width());
    for_row_bands(inTex.height(), static_cast<std::int64_t>(inTex.pixels().size()), [&](int y0, int y1) {
        std::size_t i = static_cast<std::size_t>(y0) * w;
        const std::size_t e = static_cast<std::size_t>(y1) * w;
        for (; i + lanes::kLanes <= e; i += lanes::kLanes) {
            lanes::Px h = lanes::hsb(lanes::load(src + i, 1));
            h.g = h.g + angle;
            lanes::store(dst + i, 1, lanes::rgb(h));
        }
        for (; i < e; ++i) dst[i] = saturation_pixel(src[i], angle);
    });
    return out;
}

Image color_text(const Image& inTex, float angle, const Color& color_to, Image spare) {
    const Hsb to = hsb_from_rgb(color_to);
    Image out = output_for(inTex, std::move(spare));
    const Rgba* src = inTex.pixels().data();
    Rgba* dst = out.pixels().data();
    const std::size_t w = static_cast<std::size_t>(inTex.width());
    for_row_bands(inTex.height(), static_cast<std::int64_t>(inTex.pixels().size()), [&](int y0, int y1) {
        std::size_t i = static_cast<std::size_t>(y0) * w;
        const std::size_t e = static_cast<std::size_t>(y1) * w;
        // Two pixels in three stay as they are.
        if (e > i) std::memcpy(dst + i, src + i, (e - i) * sizeof(Rgba));
        i += (3 - i % 3) % 3;  // the first multiple of 3 in the band
        for (; i + 3 * (lanes::kLanes - 1) < e; i += 3 * lanes::kLanes)
            lanes::store(dst + i, 3, lanes::rgb(lanes::lerp_toward(lanes::hsb(lanes::load(src + i, 3)), to, angle)));
        for (; i < e; i += 3) dst[i] = tint_pixel(src[i], angle, to);
    });
    return out;
}
