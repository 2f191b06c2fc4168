#pragma once
// The Qt side of images, for the drawing backend and tests: conversions to and from QImage.
#include <QImage>

#include "platform/image.h"

QImage to_qimage(const Image& image);  // top-down, RGBA8888
Image image_from_qimage(const QImage& img);
// A picture file (a PNG, a JPEG...; a resource path too), null when it cannot be read. A PNG is read
// without loading Qt's image-format plugins.
QImage read_image_file(const QString& path);
// The picture as drawn: built on first use, kept with the picture (which never changes).
const QImage& qimage_of(const Picture& picture);
