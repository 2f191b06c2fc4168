#pragma once
// The photo library's edit tools: brightness, saturation and a tint, each a new image made from the kept
// photo, with the HSB conversion they rely on. Channels are worked on as floats in 0..1 (a byte divided
// by 255) and rounded back to bytes: truncating would shift colours at every save.
#include <cstdint>
#include <string>

#include "platform/image.h"

// Hue (a fraction of a full turn), saturation, brightness, alpha; all in 0..1 for a colour that came from
// RGB, though a tool may push saturation past 1.
struct Hsb {
    float h = 0, s = 0, b = 0, a = 0;
};

Hsb hsb_from_rgb(const Color& c);
Color rgb_from_hsb(const Hsb& hsb);
// a toward b by t (clamped to 0..1): the hue the shorter way round.
Hsb hsb_lerp(const Hsb& a, const Hsb& b, float t);
// A channel back to its byte: clamped to 0..1, times 255, rounded to the nearest (ties to even).
std::uint8_t channel_byte(float v);
Color color_of(Rgba c);

// The brightness offset of a slider value: (L x 51) / 10 - 255 in whole numbers, clamped to -255..255,
// over 255. False for a text that is no whole number.
bool brightness_offset(const std::string& brightness, float& offset);

// The tools, a pixel at a time: what the whole-image passes below must equal byte for byte.
Rgba brightness_pixel(Rgba p, float offset);
Rgba saturation_pixel(Rgba p, float angle);
Rgba tint_pixel(Rgba p, float angle, const Hsb& to);

// The whole-image passes. AdjustBrightness of a text that is no whole number gives the photo back as
// it is. color_text tints only the pixels whose place in the array (bottom row first) is a multiple of 3.
// `spare`, an image of the same size no longer needed (the result shown before), is written over
// instead of making a new one: a 12-megapixel result costs 48 MB of fresh pages otherwise.
Image AdjustBrightness(const std::string& brightness, const Image& textPhoto, Image spare = {});
Image Saturation(const Image& inTex, float angle, Image spare = {});
Image color_text(const Image& inTex, float angle, const Color& color_to, Image spare = {});
