#include "framework/device/photo_tools.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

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

// Every pixel of `in` through `pixel`, on bands of rows.
template <class F>
Image each_pixel(const Image& in, F pixel) {
    Image out(in.width(), in.height());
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

std::uint8_t channel_byte(float v) { return static_cast<std::uint8_t>(std::nearbyint(clamp01(v) * 255.0f)); }

Color color_of(Rgba c) { return Color::from_bytes(c); }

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

Image AdjustBrightness(const std::string& brightness, const Image& textPhoto) {
    float offset = 0;
    if (!brightness_offset(brightness, offset)) return textPhoto;
    // A byte's result depends on the byte alone: one table of the 256 answers serves every channel.
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = brightness_pixel({static_cast<std::uint8_t>(v), 0, 0, 255}, offset).r;
    return each_pixel(textPhoto, [&table](std::size_t, Rgba p) {
        if (p.a != 255) return p;
        return Rgba{table[p.r], table[p.g], table[p.b], 255};
    });
}

Image Saturation(const Image& inTex, float angle) {
    return each_pixel(inTex, [angle](std::size_t, Rgba p) { return saturation_pixel(p, angle); });
}

Image color_text(const Image& inTex, float angle, const Color& color_to) {
    const Hsb to = hsb_from_rgb(color_to);
    return each_pixel(inTex, [angle, &to](std::size_t i, Rgba p) { return i % 3 == 0 ? tint_pixel(p, angle, to) : p; });
}
