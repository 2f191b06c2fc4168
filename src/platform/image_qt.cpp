#include "platform/image_qt.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "platform/log.h"

Image::Image(int width, int height, Rgba fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Rgba Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Image::set_pixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

QImage to_qimage(const Image& image) {
    const int w = image.width(), h = image.height();
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        // Our row y (from the bottom) is QImage row height-1-y (from the top).
        auto* dst = reinterpret_cast<Rgba*>(out.scanLine(h - 1 - y));
        std::copy_n(image.pixels().data() + static_cast<size_t>(y) * static_cast<size_t>(w), w, dst);
    }
    return out;
}

Image image_from_qimage(const QImage& src) {
    QImage img = src.convertToFormat(QImage::Format_RGBA8888);
    Image out(img.width(), img.height());
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        const auto* row = reinterpret_cast<const Rgba*>(img.constScanLine(out.height() - 1 - y));
        std::copy_n(row, w, out.pixels().data() + static_cast<size_t>(y) * static_cast<size_t>(w));
    }
    return out;
}

namespace {
constexpr std::uint8_t kPngEnd[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

bool contains(const std::uint8_t* from, const std::uint8_t* to, std::initializer_list<std::uint8_t> seq) {
    return std::search(from, to, seq.begin(), seq.end()) != to;
}

// Both decoders hand back a partly grey or partly empty picture for a cut-off file rather than fail;
// a download that broke off must not show as a picture, so the end of the data is checked first.
bool complete(const std::vector<std::uint8_t>& bytes, const QByteArray& format) {
    const std::uint8_t* b = bytes.data();
    const std::uint8_t* e = b + bytes.size();
    if (format == "png") return std::search(b, e, std::begin(kPngEnd), std::end(kPngEnd)) != e;
    // JPEG: the end-of-image marker after the start of the last scan (a thumbnail ends earlier).
    const std::uint8_t sos[] = {0xFF, 0xDA};
    const std::uint8_t* last_scan = std::find_end(b, e, std::begin(sos), std::end(sos));
    if (last_scan == e) return false;
    return contains(last_scan, e, {0xFF, 0xD9});
}
}  // namespace

namespace {
// fit is no box (an invalid size) for the whole picture.
std::optional<Image> decode_within(const std::vector<std::uint8_t>& bytes, QSize fit, std::int64_t max_pixels) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg") {
        log_line("Image: not a PNG or JPEG picture");
        return std::nullopt;
    }
    // The header tells the size before any pixel is decoded: refuse what would not fit in memory.
    const QSize size = reader.size();
    if (!size.isValid()) {
        log_line("Image: the picture data is damaged or cut off");
        return std::nullopt;
    }
    if (size.width() > Image::kMaxSide || size.height() > Image::kMaxSide ||
        static_cast<std::int64_t>(size.width()) * size.height() > max_pixels) {
        log_line("Image: refused a picture of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                 " pixels, too large to decode");
        return std::nullopt;
    }
    if (!complete(bytes, format)) {
        log_line("Image: the picture data is damaged or cut off");
        return std::nullopt;
    }
    if (fit.isValid() && (size.width() > fit.width() || size.height() > fit.height())) {
        QSize shown = size.scaled(fit, Qt::KeepAspectRatio);
        reader.setScaledSize(shown.expandedTo(QSize(1, 1)));
    }
    QImage img;
    if (!reader.read(&img)) {
        log_line("Image: cannot decode the picture: " + reader.errorString().toStdString());
        return std::nullopt;
    }
    return image_from_qimage(img);
}
}  // namespace

std::optional<Image> Image::decode(const std::vector<std::uint8_t>& bytes) {
    return decode_within(bytes, QSize(), kMaxPixels);
}

std::optional<Image> Image::decode_fitted(const std::vector<std::uint8_t>& bytes, int fit_width, int fit_height,
                                          std::int64_t max_pixels) {
    return decode_within(bytes, QSize(std::max(fit_width, 1), std::max(fit_height, 1)),
                         std::min(max_pixels, kMaxPixels));
}

QImage read_image_file(const QString& path) {
    // A PNG (every asset) goes to Qt's own handler by name. Left to guess from the content, the reader
    // first loads every image-format plugin (GIF, ICO, JPEG with its library) to ask each of them.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.peek(8) == QByteArrayView("\x89PNG\r\n\x1a\n", 8)) {
        QImageReader reader(&file, "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }
    file.close();
    return QImage(path);
}

std::optional<Image> Image::load(const std::string& path) {
    const QImage img = read_image_file(QString::fromStdString(path));
    if (img.isNull()) return std::nullopt;
    return image_from_qimage(img);
}

std::vector<std::uint8_t> Image::encode_png() const {
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    to_qimage(*this).save(&buf, "PNG");
    return {data.begin(), data.end()};
}

Picture::Picture(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)) {}

Picture::Picture(std::function<Image()> decode, std::string name) : image_(std::move(decode)), name_(std::move(name)) {}

// A picture's drawing form, made when first drawn.
using DrawingForm = MadeOnce<QImage>;

const QImage& qimage_of(const Picture& picture) {
    // Built on first draw; a Picture is shared and never changes, so the cache never goes stale.
    auto& cache = picture.drawing_cache();
    if (!cache) cache = std::make_shared<const DrawingForm>([&picture] { return to_qimage(picture.image()); });
    return static_cast<const DrawingForm*>(cache.get())->get();
}

namespace {
// The shipped pictures as the build packed them (tools/pack_assets.cpp): one uncompressed resource of
// raw rows (RGBA, or a byte a pixel with a colour table for a picture of at most 256 colours), its index
// read once. A picture is drawn from the resource's own bytes, which stay
// mapped for the program's life; nothing of it is touched until it is first drawn (a panel's icons
// referenced at start cost no page of memory), and its Image (for the pixel tools) is made from the
// same bytes if asked.
struct PackedPicture {
    std::uint32_t width = 0, height = 0, offset = 0;
    std::uint32_t colours = 0;  // none: RGBA rows; else that many colours, then a byte a pixel
    std::uint64_t stride() const { return colours ? (width + 3) / 4 * 4 : width * 4; }
    std::uint64_t bytes() const { return colours * 4ull + stride() * height; }
};
class PicturePack {
public:
    static const PicturePack& instance() {
        static const PicturePack pack;
        return pack;
    }
    const PackedPicture* find(const std::string& name) const {
        const auto it = index_.find(name);
        return it == index_.end() ? nullptr : &it->second;
    }
    QImage pixels(const PackedPicture& p) const {
        const uchar* at = data_ + p.offset;
        if (!p.colours)
            return QImage(at, static_cast<int>(p.width), static_cast<int>(p.height),
                          static_cast<qsizetype>(p.stride()), QImage::Format_RGBA8888);
        // Indexed: the colour table is copied (1 kB at most), the rows stay the pack's own bytes. Qt
        // turns it into the very RGBA pixels it was packed from (the packer checked), when drawn.
        QList<QRgb> table(static_cast<qsizetype>(p.colours));
        std::memcpy(table.data(), at, p.colours * 4);
        QImage img(at + p.colours * 4, static_cast<int>(p.width), static_cast<int>(p.height),
                   static_cast<qsizetype>(p.stride()), QImage::Format_Indexed8);
        img.setColorTable(table);
        return img;
    }

private:
    PicturePack() {
        const QResource pack(QStringLiteral(":/assets/pictures.pack"));
        if (!pack.isValid() || pack.compressionAlgorithm() != QResource::NoCompression) return;
        const uchar* d = pack.data();
        const auto size = static_cast<std::uint64_t>(pack.size());
        std::uint64_t at = 8;
        auto u32 = [&](std::uint32_t& v) {
            if (at + 4 > size) return false;
            v = static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
                static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
            at += 4;
            return true;
        };
        std::uint32_t count = 0;
        if (size < 12 || std::memcmp(d, "TXPACK02", 8) != 0 || !u32(count)) {
            log_line("Picture: the packed pictures are damaged; the PNGs are decoded instead");
            return;
        }
        std::map<std::string, PackedPicture, std::less<>> index;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t len = 0;
            PackedPicture p;
            if (!u32(len) || at + len > size) break;
            std::string name(reinterpret_cast<const char*>(d + at), len);
            at += len;
            if (!u32(p.width) || !u32(p.height) || !u32(p.offset) || !u32(p.colours)) break;
            if (p.width == 0 || p.height == 0 || p.width > Image::kMaxSide || p.height > Image::kMaxSide ||
                p.colours > 256 || p.offset % 4 != 0 || p.offset + p.bytes() > size)
                break;
            index.emplace(std::move(name), p);
        }
        if (index.size() != count) {
            log_line("Picture: the packed pictures are damaged; the PNGs are decoded instead");
            return;
        }
        data_ = d;
        index_ = std::move(index);
    }
    const uchar* data_ = nullptr;
    std::map<std::string, PackedPicture, std::less<>> index_;
};

PictureRef packed_asset_picture(const std::string& name) {
    const PicturePack& pack = PicturePack::instance();
    const PackedPicture* p = pack.find(name);
    if (!p) return nullptr;
    // Nothing of the picture's bytes is read until it is drawn (an indexed one's colours come first in
    // its bytes): the drawing form wraps them then, the Image is made from them if read.
    const PackedPicture at = *p;
    auto pic = std::make_shared<Picture>([&pack, at] { return image_from_qimage(pack.pixels(at)); }, name);
    pic->drawing_cache() = std::make_shared<const DrawingForm>([&pack, at] { return pack.pixels(at); });
    return pic;
}
}  // namespace

PictureRef asset_picture(const std::string& name) {
    static std::map<std::string, PictureRef, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Decoded when first drawn or read; an asset that is not there is no picture, as before.
    const std::string path = ":/assets/" + name + ".png";
    PictureRef pic;
    if ((pic = packed_asset_picture(name))) {
        cache.emplace(name, pic);
        return pic;
    }
    if (QFile::exists(QString::fromStdString(path)))
        pic = std::make_shared<Picture>(
            [path] {
                if (auto img = Image::load(path)) return std::move(*img);
                log_line("Picture: " + path + " cannot be decoded");
                return Image();
            },
            name);
    cache.emplace(name, pic);
    return pic;
}
