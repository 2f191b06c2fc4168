// Every shipped picture, drawn straight from its file, shows the very pixels of the picture read whole.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>

#include "platform/image_qt.h"

TEST(AssetPicture, DrawnStraightFromItsFileItShowsThePixelsOfThePictureRead) {
    const QStringList files = QDir(QStringLiteral(":/assets")).entryList({QStringLiteral("*.png")});
    // Without a minimum count, an empty listing would skip the loop and pass with nothing
    // compared.
    ASSERT_GT(files.size(), 10);
    for (const QString& file : files) {
        // Drops the four characters of ".png", since assets are asked for by bare name.
        const std::string asset = file.chopped(4).toStdString();
        SCOPED_TRACE(asset);
        const PictureRef pic = asset_picture(asset);
        ASSERT_TRUE(pic);
        const QImage drawn = qimage_of(*pic);  // before any read
        ASSERT_FALSE(drawn.isNull());
        const QImage whole = to_qimage(pic->image());
        EXPECT_EQ(drawn.format(), whole.format());
        EXPECT_EQ(drawn.devicePixelRatio(), 1.0);
        // The row loop takes its bounds from the drawn picture alone, so equal sizes must be
        // settled first.
        ASSERT_EQ(drawn.size(), whole.size());
        // Rows are compared one at a time because scan lines may end in padding; width times 4
        // covers just the pixels, at four bytes each.
        for (int y = 0; y < drawn.height(); ++y)
            ASSERT_EQ(0, std::memcmp(drawn.constScanLine(y), whole.constScanLine(y), static_cast<size_t>(drawn.width()) * 4))
                << "row " << y;
    }
    EXPECT_FALSE(asset_picture("no_such_asset")) << "an asset that is not there is no picture";
}
