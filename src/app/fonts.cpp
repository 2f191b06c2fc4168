#include "app/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

QStringList app_font_families() {
    // Each from a Debian font package that scripts/install-deps.sh installs, chosen for what the server's
    // texts and language packs hold against the package's size: DejaVu Sans (Latin, Vietnamese, Cyrillic,
    // most currency signs, basic Arabic), Noto Sans Arabic UI (Arabic, the rial sign), WenQuanYi Micro Hei
    // (Chinese, Japanese, Korean: the yuan sign).
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("WenQuanYi Micro Hei")};
}

void use_app_fonts() {
    QFont font = QGuiApplication::font();
    font.setFamilies(app_font_families());
    QGuiApplication::setFont(font);
}

FontListReader::FontListReader() : thread_([] { QFontDatabase::families(); }) {}

FontListReader::~FontListReader() { thread_.join(); }
