#include "platform/ui/layout.h"

#include <QLocale>
#include <QQuickItem>

#include "platform/ui/element_qt.h"

bool right_to_left_language(std::string_view lang_key) {
    if (lang_key.empty()) return false;
    const QLocale locale(QString::fromUtf8(lang_key.data(), static_cast<qsizetype>(lang_key.size())));
    // An unknown key gives the C locale, which is left to right.
    return locale.language() != QLocale::C && locale.textDirection() == Qt::RightToLeft;
}

void set_right_to_left(const Element& root, bool on) {
    if (QQuickItem* item = item_of(root)) item->setProperty("rightToLeft", on);
}
