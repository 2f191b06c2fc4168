// Every character the development server can send (its answers' texts and symbols, every language pack)
// has a glyph in the fonts the app draws with: a missing font package shows here, by character, rather
// than as empty boxes beside a fare.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/fonts.h"

namespace {
// Each character of the strings in a JSON value, with where it was first seen.
void collect(const nlohmann::json& v, const std::string& where, std::map<char32_t, std::string>& out) {
    if (v.is_string()) {
        const QString text = QString::fromStdString(v.get<std::string>());
        for (char32_t c : text.toUcs4())
            if (c > 0x20) out.emplace(c, where + ": " + v.get<std::string>());
    } else if (v.is_structured()) {
        for (const auto& item : v) collect(item, where, out);
    }
}

// Whether the text, laid out in the font as a text element lays it out, has a glyph for everything.
bool drawn(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    if (runs.isEmpty()) return false;
    for (const QGlyphRun& run : runs)
        for (quint32 g : run.glyphIndexes())
            if (g == 0) return false;  // glyph 0 is the font's "no such character" box
    return true;
}
}  // namespace

TEST(Fonts, TheAppsFontsAreInstalled) {
    for (const QString& family : app_font_families())
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString() << " (scripts/install-deps.sh installs it)";
}

TEST(Fonts, EveryCharacterTheServerSendsHasAGlyph) {
    use_app_fonts();
    std::map<char32_t, std::string> chars;
    const std::filesystem::path fixtures = std::filesystem::path(TAXI_SOURCE_DIR) / "server" / "fixtures";
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(fixtures)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        collect(nlohmann::json::parse(ss.str()), std::filesystem::relative(e.path(), fixtures).string(), chars);
        ++files;
    }
    ASSERT_GE(files, 5);
    // The fixtures hold what the meter must draw beyond Latin: a check that finds nothing to check proves nothing.
    for (char32_t c : {U'ế', U'ب', U'元', U'﷼', U'₫'}) ASSERT_TRUE(chars.count(c)) << std::hex << static_cast<unsigned>(c);

    QFont regular = QGuiApplication::font();
    QFont bold = regular;
    bold.setBold(true);
    const QFont mono(QStringLiteral("DejaVu Sans Mono"));  // the invoice's figure column
    for (const auto& [c, where] : chars) {
        const QString text = QString::fromUcs4(&c, 1);
        for (const QFont* f : std::initializer_list<const QFont*>{&regular, &bold, &mono})
            EXPECT_TRUE(drawn(text, *f)) << "no glyph for U+" << std::hex << std::uppercase << static_cast<unsigned>(c)
                                         << " (" << text.toStdString() << ") in " << f->families().join(", ").toStdString()
                                         << (f->bold() ? " bold" : "") << ", from " << where;
    }
}
