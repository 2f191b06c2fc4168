// Packs the shipped PNG pictures as raw pixels into one file for the app's resources, so a picture is
// drawn from the program's own pages without being decoded. The layout ("TXPACK01"):
//   u32 count, then per picture: u32 name length, the name, u32 width, u32 height, u32 offset;
//   then each picture's rows, top first, as RGBA bytes (the form the app draws), at its offset.
// The pictures named with --first come first and together, so that those the first frame draws share
// pages (the kernel maps a file's pages around each one touched).
//
//   pack_assets OUT_FILE [--first NAME,NAME,...] PNG...
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {
void put32(std::vector<char>& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(v >> (8 * b)));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pack_assets OUT_FILE [--first NAME,...] PNG...\n");
        return 2;
    }
    QStringList first;
    struct Entry {
        QString name;
        QImage img;
    };
    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--first") && i + 1 < argc) {
            first = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts);
            continue;
        }
        const QString png = QString::fromLocal8Bit(argv[i]);
        QImage img = QImage(png).convertToFormat(QImage::Format_RGBA8888);
        if (img.isNull()) {
            std::fprintf(stderr, "pack_assets: cannot read %s\n", argv[i]);
            return 1;
        }
        entries.push_back({QFileInfo(png).completeBaseName(), std::move(img)});
    }
    auto rank = [&first](const QString& name) {
        const qsizetype at = first.indexOf(name);
        return at < 0 ? first.size() : at;
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return rank(a.name) < rank(b.name); });

    std::size_t index_size = 12;
    for (const Entry& e : entries) index_size += 16 + static_cast<std::size_t>(e.name.toUtf8().size());
    std::vector<char> out = {'T', 'X', 'P', 'A', 'C', 'K', '0', '1'};
    put32(out, static_cast<std::uint32_t>(entries.size()));
    std::size_t offset = (index_size + 63) / 64 * 64;
    std::vector<std::size_t> offsets;
    for (const Entry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        put32(out, static_cast<std::uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        put32(out, static_cast<std::uint32_t>(e.img.width()));
        put32(out, static_cast<std::uint32_t>(e.img.height()));
        put32(out, static_cast<std::uint32_t>(offset));
        offsets.push_back(offset);
        offset += (static_cast<std::size_t>(e.img.width()) * e.img.height() * 4 + 63) / 64 * 64;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out.resize(offsets[i], '\0');
        const QImage& img = entries[i].img;
        for (int y = 0; y < img.height(); ++y) {
            const auto* row = reinterpret_cast<const char*>(img.constScanLine(y));
            out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(img.width()) * 4);
        }
    }
    std::ofstream f(argv[1], std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) {
        std::fprintf(stderr, "pack_assets: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
