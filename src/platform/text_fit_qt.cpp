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
    // Words split at white space by hand: a regular expression here was the only one compiled (and
    // JIT-compiled) before the first frame, and paged in most of libpcre2.
    qreal widest = 0;
    for (qsizetype at = 0, n = text.size(); at < n;) {
        while (at < n && text.at(at).isSpace()) ++at;
        qsizetype end = at;
        while (end < n && !text.at(end).isSpace()) ++end;
        if (end > at) widest = std::max(widest, metrics.horizontalAdvance(text.sliced(at, end - at)));
        at = end;
    }
    const qreal scale = widest > room && room > 0 ? room / widest : 1;
    return std::max(minimum, static_cast<int>(std::floor(pixel_size * scale)));
}

void register_text_fit() {
    qmlRegisterSingletonType<TextFit>("Taximeter", 1, 0, "TextFit",
                                      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TextFit; });
}
