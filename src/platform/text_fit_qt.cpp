#include "platform/text_fit_qt.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QRegularExpression>
#include <cmath>

int TextFit::wordFit(const QString& text, int pixel_size, bool bold, qreal room, int minimum) const {
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, pixel_size));
    font.setBold(bold);
    const QFontMetricsF metrics(font);
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    qreal widest = 0;
    for (const QString& word : text.split(space)) widest = std::max(widest, metrics.horizontalAdvance(word));
    const qreal scale = widest > room && room > 0 ? room / widest : 1;
    return std::max(minimum, static_cast<int>(std::floor(pixel_size * scale)));
}

void register_text_fit() {
    qmlRegisterSingletonType<TextFit>("Taximeter", 1, 0, "TextFit",
                                      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TextFit; });
}
