// Packs the shipped PNG pictures as raw pixels into one file for the app's resources, so a picture is
// drawn from the program's own pages without being decoded. The layout ("TXPACK02"):
//   u32 count, then per picture: u32 name length, the name, u32 width, u32 height, u32 offset,
//   u32 colours; then each picture at its offset: with no colours its rows, top first, as RGBA bytes;
//   else its colours (u32 each, as Qt's QRgb) and its rows of one byte a pixel, each row padded to four
//   bytes (Qt's indexed form). A picture of at most 256 colours (the white icons, tinted when drawn) is
//   packed indexed, a quarter of its RGBA size, when Qt reads it back to exactly its RGBA pixels.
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
#include <unordered_map>
#include <vector>

namespace {
void put32(std::vector<char>& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(v >> (8 * b)));
}

// The picture with a colour table when it has at most 256 colours and converts back to the very same
// RGBA pixels; else a null image (packed as RGBA).
QImage indexed(const QImage& rgba) {
    QList<QRgb> table;
    std::unordered_map<QRgb, int> at;
    QImage out(rgba.size(), QImage::Format_Indexed8);
    for (int y = 0; y < rgba.height(); ++y) {
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            const QRgb c = rgba.pixel(x, y);
            auto [it, fresh] = at.try_emplace(c, static_cast<int>(table.size()));
            if (fresh) {
                if (table.size() == 256) return {};
                table.push_back(c);
            }
            dst[x] = static_cast<uchar>(it->second);
        }
    }
    out.setColorTable(table);
    if (out.convertToFormat(QImage::Format_RGBA8888) != rgba) return {};
    return out;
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
        QImage indexed;  // null: packed as RGBA
        std::size_t bytes() const {
            if (indexed.isNull()) return static_cast<std::size_t>(img.width()) * img.height() * 4;
            return static_cast<std::size_t>(indexed.colorCount()) * 4 + stride() * static_cast<std::size_t>(img.height());
        }
        std::size_t stride() const { return (static_cast<std::size_t>(img.width()) + 3) / 4 * 4; }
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
        QImage small = indexed(img);
        entries.push_back({QFileInfo(png).completeBaseName(), std::move(img), std::move(small)});
    }
    auto rank = [&first](const QString& name) {
        const qsizetype at = first.indexOf(name);
        return at < 0 ? first.size() : at;
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return rank(a.name) < rank(b.name); });

    std::size_t index_size = 12;
    for (const Entry& e : entries) index_size += 20 + static_cast<std::size_t>(e.name.toUtf8().size());
    std::vector<char> out = {'T', 'X', 'P', 'A', 'C', 'K', '0', '2'};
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
        put32(out, static_cast<std::uint32_t>(e.indexed.colorCount()));
        offsets.push_back(offset);
        offset += (e.bytes() + 63) / 64 * 64;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out.resize(offsets[i], '\0');
        const Entry& e = entries[i];
        if (e.indexed.isNull()) {
            for (int y = 0; y < e.img.height(); ++y) {
                const auto* row = reinterpret_cast<const char*>(e.img.constScanLine(y));
                out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(e.img.width()) * 4);
            }
            continue;
        }
        for (const QRgb c : e.indexed.colorTable()) put32(out, c);
        for (int y = 0; y < e.indexed.height(); ++y) {
            const auto* row = reinterpret_cast<const char*>(e.indexed.constScanLine(y));
            out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(e.img.width()));
            out.resize(out.size() + e.stride() - static_cast<std::size_t>(e.img.width()), '\0');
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
