#include "picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace devserver {

std::optional<Picture> reencode_picture(const std::string& bytes, int max_side) {
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const char* format = nullptr;
    if (data.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) {
        format = "png";
    } else if (data.startsWith(QByteArray("\xff\xd8\xff", 3))) {
        format = "jpeg";
    } else {
        return std::nullopt;
    }
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, format);
    reader.setDecideFormatFromContent(false);
    // The header's size is checked before a pixel is decoded, so a small file cannot ask for gigabytes.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > max_side || size.height() > max_side) return std::nullopt;
    reader.setAutoTransform(true);  // the picture as it is meant to be seen, its orientation tag dropped
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;

    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    QImageWriter writer(&sink, format);
    if (std::string_view(format) == "jpeg") writer.setQuality(90);
    if (!writer.write(image)) return std::nullopt;
    return Picture{out.toStdString(), std::string_view(format) == "png" ? "image/png" : "image/jpeg"};
}

}  // namespace devserver
