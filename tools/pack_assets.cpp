// Writes each shipped PNG picture as raw pixels for the app's resources: the file NAME.rgba holds
// "TXRGBA01", the width and height (32-bit little-endian) and the rows top first as RGBA bytes (the form
// the app draws), so a picture is drawn from the program's own pages without being decoded.
//
//   pack_assets OUT_DIR PNG...
#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pack_assets OUT_DIR PNG...\n");
        return 2;
    }
    const QString out_dir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString png = QString::fromLocal8Bit(argv[i]);
        const QImage img = QImage(png).convertToFormat(QImage::Format_RGBA8888);
        if (img.isNull()) {
            std::fprintf(stderr, "pack_assets: cannot read %s\n", argv[i]);
            return 1;
        }
        const QString out = out_dir + QLatin1Char('/') + QFileInfo(png).completeBaseName() + QStringLiteral(".rgba");
        std::ofstream f(out.toStdString(), std::ios::binary | std::ios::trunc);
        unsigned char head[16] = {'T', 'X', 'R', 'G', 'B', 'A', '0', '1'};
        const auto w = static_cast<unsigned>(img.width()), h = static_cast<unsigned>(img.height());
        for (int b = 0; b < 4; ++b) {
            head[8 + b] = static_cast<unsigned char>(w >> (8 * b));
            head[12 + b] = static_cast<unsigned char>(h >> (8 * b));
        }
        f.write(reinterpret_cast<const char*>(head), sizeof head);
        for (int y = 0; y < img.height(); ++y)
            f.write(reinterpret_cast<const char*>(img.constScanLine(y)), static_cast<std::streamsize>(w) * 4);
        if (!f) {
            std::fprintf(stderr, "pack_assets: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
