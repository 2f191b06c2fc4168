#pragma once
// What the media and language tests share: pictures of known pixels, encoded files, frames until the
// app's requests are done, and the log lines written meanwhile.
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

// Collects the log lines while it lives.
struct LogLines {
    LogLines() : id(Log::instance().add_listener([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LogLines() { Log::instance().remove_listener(id); }
    bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
    int id;
};

// A headless frame takes microseconds and a loopback round trip milliseconds, hence the generous
// bound; it only ends a test whose request never finishes.
constexpr int kMaxFrames = 1'000'000;

// Frames until no request is in flight, and two more, in which the routines that waited go on; again
// while those started more requests (a list whose rows fetch their icons).
inline void settle_requests(Runtime& rt) {
    // A routine whose request finished goes on in the frame after, and may start more requests (a
    // list's icons), which loopback can answer within that same frame: quiet is a frame that began
    // and ended with nothing in flight and made no request.
    for (int frames = 0; frames < kMaxFrames; ++frames) {
        const bool before = Pending::any_in_flight();
        const auto made = Pending::made();
        rt.step(1.0f / 60);
        if (!before && made == Pending::made() && !Pending::any_in_flight()) break;
    }
    ASSERT_FALSE(Pending::any_in_flight());
}


}  // namespace media_test

#include "support/store_sql.h"

namespace media_test {
using taxi_test::refuse_writes;
}  // namespace media_test
