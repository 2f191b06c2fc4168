#include "platform/text_fit_qt.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlEngine>
#include <cmath>

int TextFit::wordFit(const QString& text, int pixel_size, bool bold, qreal room, int minimum) const {
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, pixel_size));
    font.setBold(bold);
    const QFontMetricsF metrics(font);
    // The words split at white space by hand: a regular expression would be compiled (and its matcher
    // made) at start, for the first button's label.
    qreal widest = 0;
    for (qsizetype i = 0; i < text.size();) {
        while (i < text.size() && text[i].isSpace()) ++i;
        const qsizetype start = i;
        while (i < text.size() && !text[i].isSpace()) ++i;
        if (i > start) widest = std::max(widest, metrics.horizontalAdvance(text.sliced(start, i - start)));
    }
    const qreal scale = widest > room && room > 0 ? room / widest : 1;
    return std::max(minimum, static_cast<int>(std::floor(pixel_size * scale)));
}

void register_text_fit() {
    qmlRegisterSingletonType<TextFit>("Taximeter", 1, 0, "TextFit",
                                      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TextFit; });
}
