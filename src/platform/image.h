#pragma once
// Our image type: a pixel grid of RGBA bytes whose rows run from the bottom row up, as the framework's
// pixel tools expect. The Qt backend (image_qt.cpp) decodes and encodes files and draws pictures.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/made_once.h"

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// An element colour: four floats in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color from_bytes(const Rgba& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    friend bool operator==(const Color&, const Color&) = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // (x, y) with y = 0 the bottom row.
    Rgba pixel(int x, int y) const;
    void set_pixel(int x, int y, Rgba c);
    const std::vector<Rgba>& pixels() const { return pixels_; }
    std::vector<Rgba>& pixels() { return pixels_; }

    // PNG or JPEG. Nothing, with a log line, for other data, a cut-off file, or a picture larger than
    // kMaxPixels (or kMaxSide on a side), which is refused from its header before anything is decoded.
    static std::optional<Image> decode(const std::vector<std::uint8_t>& bytes);
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = 50'000'000;  // a 48-megapixel photo still decodes
    // The same, for a picture shown no larger than fit_width x fit_height pixels: refused over
    // max_pixels as declared, and decoded down to that box (aspect kept, never enlarged), so only the
    // pixels shown are kept.
    static std::optional<Image> decode_fitted(const std::vector<std::uint8_t>& bytes, int fit_width, int fit_height,
                                              std::int64_t max_pixels);
    static std::optional<Image> load(const std::string& path_or_resource);     // a file or ":/..." resource
    std::vector<std::uint8_t> encode_png() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgba> pixels_;  // bottom row first
};

// A picture: the whole of an image made drawable by an image element. Shared and immutable once made,
// so the same picture can sit on many elements and be compared by identity.
class Picture {
public:
    Picture(Image image, std::string name = {});
    // A picture whose pixels are made by `decode` when first asked for: one that is never drawn or read
    // (an icon on a panel not yet opened) costs nothing at start.
    Picture(std::function<Image()> decode, std::string name);
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    const Image& image() const { return image_.get(); }
    const std::string& name() const { return name_; }
    // The drawing backend's form of the picture, made on first draw and kept with it (or given with a
    // picture the backend draws from its own source).
    std::shared_ptr<const void>& drawing_cache() const { return cache_; }

private:
    MadeOnce<Image> image_;
    std::string name_;
    mutable std::shared_ptr<const void> cache_;
};
using PictureRef = std::shared_ptr<const Picture>;

// Pictures shipped with the app (Qt resources under ":/assets/"), made once by name and decoded when
// first drawn or read.
PictureRef asset_picture(const std::string& name);
