// A button label's size: the widest of its words, split at any white space, must fit the room given.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <cmath>

#include "platform/text_fit_qt.h"

namespace {
qreal widest(const QStringList& words, int pixel_size, bool bold) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    const QFontMetricsF metrics(font);
    qreal w = 0;
    for (const QString& word : words) w = std::max(w, metrics.horizontalAdvance(word));
    return w;
}
}  // namespace

TEST(TextFit, TheWidestWordFitsTheRoom) {
    struct Case {
        QString text;
        QStringList words;  // what the widest word is taken from
        bool bold;
    };
    const Case cases[] = {
        {"Invoice history", {"Invoice", "history"}, false},
        {"  Price\tper\nkilometer  ", {"Price", "per", "kilometer"}, true},
        {QString::fromUtf8("Gi\xc3\xa1 m\xe1\xbb\x97i\xc2\xa0km"), {QString::fromUtf8("Gi\xc3\xa1"), QString::fromUtf8("m\xe1\xbb\x97i"), "km"}, false},  // a no-break space too
        {"Begin", {"Begin"}, true},
    };
    const TextFit fit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const qreal w = widest(c.words, 20, c.bold);
        ASSERT_GT(w, 0);
        // Room for two thirds of the widest word: the size shrinks by as much, never below the minimum.
        const qreal room = w * 2 / 3;
        EXPECT_EQ(fit.wordFit(c.text, 20, c.bold, room, 6), static_cast<int>(std::floor(20 * room / w)));
        EXPECT_EQ(fit.wordFit(c.text, 20, c.bold, room, 18), 18);
        // Room enough, or none given: the size asked for.
        EXPECT_EQ(fit.wordFit(c.text, 20, c.bold, w, 6), 20);
        EXPECT_EQ(fit.wordFit(c.text, 20, c.bold, 0, 6), 20);
    }
    EXPECT_EQ(fit.wordFit("   ", 20, false, 5, 6), 20);  // no word: nothing to fit
}
