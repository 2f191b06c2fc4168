// Our image type keeps rows from the bottom up; files and Qt keep them from the top down.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QResource>
#include <QSet>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/image_qt.h"

TEST(Image, RowsRunFromTheBottomUpAcrossQtAndPng) {
    QImage q(2, 3, QImage::Format_RGBA8888);
    q.fill(Qt::black);
    q.setPixelColor(0, 0, QColor(255, 0, 0));  // Qt's top-left
    q.setPixelColor(1, 2, QColor(0, 0, 255));  // Qt's bottom-right
    const Image img = image_from_qimage(q);
    EXPECT_EQ(img.width(), 2);
    EXPECT_EQ(img.height(), 3);
    EXPECT_EQ(img.pixel(0, 2), (Rgba{255, 0, 0, 255}));  // top row is our last
    EXPECT_EQ(img.pixel(1, 0), (Rgba{0, 0, 255, 255}));  // bottom row is our first
    EXPECT_EQ(img.pixels()[1], (Rgba{0, 0, 255, 255}));  // the array starts with the bottom row

    const auto png = img.encode_png();
    const auto back = Image::decode(png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels(), img.pixels());
    EXPECT_EQ(to_qimage(*back).pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(Image, OutOfRangePixelsAreTransparentAndIgnored) {
    Image img(2, 2, {1, 2, 3, 4});
    img.set_pixel(5, 0, {9, 9, 9, 9});
    img.set_pixel(-1, 1, {9, 9, 9, 9});
    for (const Rgba& p : img.pixels()) EXPECT_EQ(p, (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(img.pixel(2, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_FALSE(Image::decode({1, 2, 3}).has_value());  // not an image: nothing
}

TEST(Image, EightBitColoursBecomeElementColours) {
    EXPECT_EQ(Color::from_bytes({255, 0, 51, 255}), (Color{1.0f, 0.0f, 0.2f, 1.0f}));
}

TEST(Picture, ALazyPictureIsDecodedOnceWhenFirstReadFromAnyThread) {
    std::atomic<int> decodes = 0;
    const Picture pic(
        [&decodes] {
            ++decodes;
            return Image(3, 2, {10, 20, 30, 255});
        },
        "lazy");
    EXPECT_EQ(decodes, 0);  // made, not yet read
    EXPECT_EQ(pic.name(), "lazy");
    std::vector<std::thread> readers;
    std::atomic<int> right = 0;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] { right += pic.image().width() == 3 && pic.image().pixel(2, 1) == Rgba{10, 20, 30, 255}; });
    for (auto& t : readers) t.join();
    EXPECT_EQ(right, 4);
    EXPECT_EQ(pic.image().height(), 2);
    EXPECT_EQ(decodes, 1);
}

namespace {
bool image_format_plugin_loaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/imageformats/") != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(ImageFile, APngIsReadWithoutQtsImageFormatPluginsAndOtherFormatsStillRead) {
    const std::string png = std::string(TAXI_SOURCE_DIR) + "/assets/app_icon.png";
    // In a fresh process (gtest runs the statement in the binary started again), nothing loaded before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto img = Image::load(png);
            std::exit(img && img->width() > 0 && !image_format_plugin_loaded() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    // The same pixels as Qt's own guess from the content.
    const auto mine = Image::load(png);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->pixels(), image_from_qimage(QImage(QString::fromStdString(png))).pixels());

    const auto dir = std::filesystem::temp_directory_path() / ("taxi_image_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A JPEG goes through its plugin as before, which the check above would have seen.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const std::string jpeg = (dir / "red.jpg").string();
    ASSERT_TRUE(red.save(QString::fromStdString(jpeg), "JPEG"));
    const auto j = Image::load(jpeg);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->width(), 4);
    EXPECT_GT(j->pixel(1, 1).r, 200);
    EXPECT_TRUE(image_format_plugin_loaded());
    // A PNG cut off is no picture, as before.
    {
        std::ifstream in(png, std::ios::binary);
        std::string head(200, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(dir / "cut.png", std::ios::binary) << head;
    }
    EXPECT_FALSE(Image::load((dir / "cut.png").string()));
    EXPECT_FALSE(Image::load((dir / "missing.png").string()));
    std::filesystem::remove_all(dir);
}

// The shipped pictures are drawn from the raw pixels the build packs: every one must draw and read
// exactly as its PNG decodes.
TEST(Picture, EveryShippedPictureDrawsAndReadsAsItsPng) {
    const QStringList pngs = QDir(QStringLiteral(":/assets")).entryList({QStringLiteral("*.png")});
    ASSERT_GT(pngs.size(), 20);
    const QResource pack(QStringLiteral(":/assets/pictures.pack"));
    ASSERT_TRUE(pack.isValid());
    for (const QString& file : pngs) {
        const std::string name = file.chopped(4).toStdString();
        const PictureRef pic = asset_picture(name);
        ASSERT_TRUE(pic) << name;
        const QImage png = QImage(QStringLiteral(":/assets/") + file).convertToFormat(QImage::Format_RGBA8888);
        const QImage& drawn = qimage_of(*pic);
        // A picture of at most 256 colours is packed with a colour table, a quarter of its RGBA bytes.
        QSet<QRgb> colours;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) colours.insert(png.pixel(x, y));
        EXPECT_EQ(drawn.format(), colours.size() <= 256 ? QImage::Format_Indexed8 : QImage::Format_RGBA8888) << name;
        EXPECT_TRUE(drawn.convertToFormat(QImage::Format_RGBA8888) == png) << name;
        // Drawn from the packed bytes themselves, not from a decoded copy.
        EXPECT_GE(drawn.constBits(), pack.data()) << name;
        EXPECT_LT(drawn.constBits(), pack.data() + pack.size()) << name;
        const std::optional<Image> decoded = Image::load(":/assets/" + file.toStdString());
        ASSERT_TRUE(decoded) << name;
        EXPECT_EQ(pic->image().pixels(), decoded->pixels()) << name;
        EXPECT_EQ(pic->image().width(), decoded->width()) << name;
    }
    EXPECT_EQ(asset_picture("no_such_picture"), nullptr);
}
