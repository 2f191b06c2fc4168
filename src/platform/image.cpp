/*
 * Holds a picture as a flat array of RGBA pixels, bottom row first, and converts it to and from
 * QImage, whose rows run from the top. Decoding and loading go through a QImage and from_qimage;
 * PNG encoding goes back through to_qimage. asset_picture hands out shared Pictures from a map
 * kept by name.
 */
#include "platform/image.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <map>

// A negative side counts as 0, so (-3, 5) gives no pixels. pixels_ is sized from the two members,
// which must stay declared before it.
Image::Image(int width, int height, Rgba fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Rgba Image::pixel(int x, int y) const {
    // Both sides are checked because x == width_ would otherwise read the next row's first pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Image::set_pixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // At width 4, (1, 2) is index 2 * 4 + 1 = 9.
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

QImage Image::to_qimage() const {
    QImage out(width_, height_, QImage::Format_RGBA8888);
    for (int y = 0; y < height_; ++y) {
        // Our row y (from the bottom) is QImage row height-1-y (from the top).
        auto* dst = reinterpret_cast<Rgba*>(out.scanLine(height_ - 1 - y));
        std::copy_n(pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_), width_, dst);
    }
    return out;
}

Image Image::from_qimage(const QImage& src) {
    // Rgba's bytes lie in this format's order, so whole rows can be copied below.
    QImage img = src.convertToFormat(QImage::Format_RGBA8888);
    Image out(img.width(), img.height());
    for (int y = 0; y < out.height_; ++y) {
        // At height 3, our row 0 comes from QImage row 2.
        const auto* row = reinterpret_cast<const Rgba*>(img.constScanLine(out.height_ - 1 - y));
        std::copy_n(row, out.width_, out.pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width_));
    }
    return out;
}

std::optional<Image> Image::decode(const std::vector<std::uint8_t>& bytes) {
    QImage img;
    if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return std::nullopt;
    return from_qimage(img);
}

std::optional<Image> Image::load(const std::string& path) {
    QImage img;
    if (!img.load(QString::fromStdString(path))) return std::nullopt;
    return from_qimage(img);
}

std::vector<std::uint8_t> Image::encode_png() const {
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    to_qimage().save(&buf, "PNG");
    return {data.begin(), data.end()};
}

Picture::Picture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)) {}

const QImage& Picture::qimage() const {
    // Built on first draw; a Picture is shared and never changes, so the cache never goes stale.
    if (!cache_) cache_ = std::make_shared<QImage>(image_.to_qimage());
    return *cache_;
}

PictureRef asset_picture(const std::string& name) {
    static std::map<std::string, PictureRef, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    PictureRef pic;
    if (auto img = Image::load(":/assets/" + name + ".png")) pic = std::make_shared<Picture>(std::move(*img), name);
    // A failed load is kept as null too, so that name is not tried again.
    cache.emplace(name, pic);
    return pic;
}
