#include "platform/text_fit_qt.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QFont app_font(int pixel_size, bool bold, qreal letter_spacing = 0) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, pixel_size));
    font.setBold(bold);
    if (letter_spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letter_spacing);
    return font;
}

// The widest line's natural width and the lines' height, the text laid out without wrapping as a plain
// text element lays it out.
QSizeF natural_size(QString text, const QFont& font) {
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::numeric_limits<float>::max());
        widest = std::max(widest, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    // The element's height is in whole pixels.
    return {widest, std::ceil(height)};
}
}  // namespace

int TextFit::wordFit(const QString& text, int pixel_size, bool bold, qreal room, int minimum) const {
    const QFontMetricsF metrics(app_font(pixel_size, bold));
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

QSizeF TextFit::lineSize(const QString& text, int pixel_size, bool bold, qreal letter_spacing) const {
    return natural_size(text, app_font(pixel_size, bold, letter_spacing));
}

qreal TextFit::lineWidth(const QString& text, int pixel_size, bool bold, qreal letter_spacing) const {
    return natural_size(text, app_font(pixel_size, bold, letter_spacing)).width();
}

int TextFit::lineFit(const QString& text, int pixel_size, bool bold, qreal letter_spacing, qreal room,
                     int minimum) const {
    // No width given: the element takes the text's own.
    if (room <= 0 || minimum >= pixel_size) return pixel_size;
    const qreal full = lineWidth(text, pixel_size, bold, letter_spacing);
    if (full <= room) return pixel_size;
    // The glyphs' part of the width scales with the size, the letter spacing's stays: the width at any
    // size is estimated from these two to within a pixel or two (rounding, the last glyph's bearing).
    // Only a size whose estimate falls nearer the room than that is laid out to decide.
    const qreal spacing = letter_spacing != 0 ? full - lineWidth(text, pixel_size, bold, 0) : 0;
    const qreal glyphs = full - spacing;
    const qreal margin = 2 + 0.5 * text.size();
    auto fits = [&](int size) {
        const qreal guess = glyphs * size / pixel_size + spacing;
        if (guess + margin <= room) return true;
        if (guess - margin > room) return false;
        return lineWidth(text, size, bold, letter_spacing) <= room;
    };
    // The search a text element makes (the widths need not grow with every size, so it is followed step
    // by step to land where it lands): halving between the largest size known to fit and the smallest
    // known not to, from the size asked for down to the minimum.
    int small = minimum;
    int large = pixel_size;
    int size = (small + large) / 2;
    for (;;) {
        if (fits(size)) {
            small = size;
            if ((small + large) / 2 == small) return size;
        } else {
            large = size;
            if (size <= small) return size;
        }
        size = (small + large) / 2;
    }
}

void FitGate::componentComplete() {
    QQuickItem::componentComplete();
    polish();
}

void FitGate::updatePolish() {
    if (open_) return;
    open_ = true;
    emit openChanged();
}

void register_text_fit() {
    qmlRegisterSingletonType<TextFit>("Taximeter", 1, 0, "TextFit",
                                      [](QQmlEngine*, QJSEngine*) -> QObject* { return new TextFit; });
    qmlRegisterType<FitGate>("Taximeter", 1, 0, "FitGate");
}
