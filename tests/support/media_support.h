#pragma once
// What the media and language tests share: pictures of known pixels and encoded files; with them the
// scene fixture and the log capture.
#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/image_qt.h"
#include "platform/log.h"
#include "support/log_capture.h"
#include "support/scene_fixture.h"

namespace media_test {

inline Image gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y, {static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1)),
                                 static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1)), 90, 255});
    return img;
}

inline std::vector<std::uint8_t> jpeg_of(const Image& img, int quality = 95) {
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    to_qimage(img).convertToFormat(QImage::Format_RGB888).save(&buf, "JPEG", quality);
    return {data.begin(), data.end()};
}

inline std::string as_text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace media_test

#include "support/store_sql.h"

namespace media_test {
using taxi_test::refuse_writes;
}  // namespace media_test
