// Text sizes worked out in C++: a button label's, whose widest word, split at any white space, must fit the
// room given; and a line's that shrinks to its width, which must be the size Qt's own element picks. And
// the button's label, fitted only once its layouts have settled, drawn as one fitted all along.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "app/fonts.h"
#include "platform/picture_item_qt.h"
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

namespace {
// A text element that shrinks to its width, as the scene's titles and captions did: what Qt's own search
// picks is the reference the fit worked out in C++ must agree with.
struct QtFit {
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> text;

    QtFit(int pixel_size, int minimum, bool bold, qreal letter_spacing) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nText { property int drawn: fontInfo.pixelSize; fontSizeMode: Text.HorizontalFit; elide: Text.ElideRight;"
                                         " font.pixelSize: %1; minimumPixelSize: %2; font.bold: %3; font.letterSpacing: %4 }")
                              .arg(pixel_size)
                              .arg(minimum)
                              .arg(bold ? "true" : "false")
                              .arg(letter_spacing)
                              .toUtf8(),
                          QUrl());
        text.reset(qobject_cast<QQuickItem*>(component.create()));
    }
    // The size it draws `s` at in `room` pixels.
    int size(const QString& s, qreal room) {
        text->setProperty("text", s);
        text->setWidth(room);
        return text->property("drawn").toInt();
    }
};
}  // namespace

TEST(TextFit, ALineShrinksToTheSizeATextElementPicks) {
    use_app_fonts();
    struct Case {
        int size, minimum;
        qreal letter_spacing;
        QStringList texts;
    };
    // The scene's texts that shrink, in the languages the server has packs for, in their sizes.
    const Case cases[] = {
        {24, 15, 0, {"Taxi Meter", QString::fromUtf8("Taxim\xc3\xa8tre"), QString::fromUtf8("\xc4\x90\xe1\xbb\x93ng h\xe1\xbb\x93 Taxi"),
                     QString::fromUtf8("\xd8\xb9\xd8\xaf\xd9\x91\xd8\xa7\xd8\xaf \xd8\xa7\xd9\x84\xd8\xaa\xd8\xa7\xd9\x83\xd8\xb3\xd9\x8a"),
                     QString::fromUtf8("\xe5\x87\xba\xe7\xa7\x9f\xe8\xbd\xa6\xe8\xae\xa1\xe4\xbb\xb7\xe5\x99\xa8")}},
        {13, 10, 1.6, {"DISTANCE KM", "PRICE / KM", QString::fromUtf8("QU\xc3\x83NG \xc4\x90\xc6\xaf\xe1\xbb\x9cNG KM"),
                       QString::fromUtf8("\xd8\xa7\xd9\x84\xd9\x85\xd8\xb3\xd8\xa7\xd9\x81\xd8\xa9 \xd9\x83\xd9\x85"),
                       QString::fromUtf8("\xd0\xa0\xd0\x90\xd0\xa1\xd0\xa1\xd0\xa2\xd0\x9e\xd0\xaf\xd0\x9d\xd0\x98\xd0\x95")}},
        {46, 20, 0, {"$", QString::fromUtf8("\xe2\x82\xab"), "CHF", QString::fromUtf8("\xef\xb7\xbc"), "Swiss francs"}},
    };
    const TextFit fit;
    for (const Case& c : cases) {
        QtFit qt(c.size, c.minimum, true, c.letter_spacing);
        ASSERT_TRUE(qt.text);
        for (const QString& s : c.texts) {
            SCOPED_TRACE(s.toStdString());
            // Its size unshrunk is the element's implicit size, shrunk or not, which the layouts size it by.
            qt.size(s, 1);
            const QSizeF full = fit.lineSize(s, c.size, true, c.letter_spacing);
            EXPECT_DOUBLE_EQ(full.width(), qt.text->implicitWidth());
            EXPECT_DOUBLE_EQ(full.height(), qt.text->implicitHeight());
            // Rooms just wide enough for each size and a hair narrower, none at all, and very narrow.
            std::vector<qreal> rooms = {1, 1000};
            for (int px = c.minimum; px <= c.size; ++px) {
                const qreal w = fit.lineWidth(s, px, true, c.letter_spacing);
                rooms.insert(rooms.end(), {w, w - 0.01, w + 0.01});
            }
            for (qreal room : rooms) {
                SCOPED_TRACE(room);
                EXPECT_EQ(fit.lineFit(s, c.size, true, c.letter_spacing, room, c.minimum), qt.size(s, room));
            }
        }
    }
}

// In a layout, a text sized by its full size and drawn at the size worked out here sits where the same
// text shrinking by itself sat, and so does everything beside it: in the header, where only the title
// gives way, and in a row of captioned windows, whose shares of the width follow their captions' widths.
TEST(TextFit, AShrunkTextTakesTheSamePlaceInItsLayout) {
    use_app_fonts();
    static const bool registered = (register_text_fit(), true);
    (void)registered;
    QQuickWindow window;
    window.resize(900, 400);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
import QtQuick.Layouts
import Taximeter 1.0
Item {
    id: top
    property string title
    property real room: 300
    component Shrinking: Text {
        property bool byQt
        property int full
        property int least
        property real spacing: 0
        property int drawn: fontInfo.pixelSize
        readonly property size fullSize: TextFit.lineSize(text, full, true, spacing)
        font.bold: true
        font.letterSpacing: spacing
        font.pixelSize: byQt ? full : TextFit.lineFit(text, full, true, spacing, width, least)
        fontSizeMode: byQt ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: least
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.preferredWidth: byQt ? -1 : fullSize.width
        Layout.preferredHeight: byQt ? -1 : fullSize.height
    }
    // The meter's header: a picture, the title over a state line, a button; and two captioned windows.
    component Rows: ColumnLayout {
        id: rows
        property bool byQt
        property string title
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Rectangle { Layout.preferredWidth: 70; Layout.preferredHeight: 42 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Shrinking { objectName: "title"; byQt: rows.byQt; text: rows.title; full: 24; least: 15 }
                Text { objectName: "state"; text: "GPS: searching"; font.pixelSize: 13; Layout.fillWidth: true }
            }
            Rectangle { objectName: "button"; Layout.preferredWidth: 56; Layout.preferredHeight: 60 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Shrinking { objectName: "caption"; byQt: rows.byQt; text: rows.title; full: 13; least: 10; spacing: 1.6 }
                Rectangle { objectName: "window"; Layout.fillWidth: true; Layout.preferredHeight: 40 }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Shrinking { byQt: rows.byQt; text: "FARE"; full: 13; least: 10; spacing: 1.6 }
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 40 }
            }
        }
    }
    Rows { objectName: "qt"; byQt: true; title: top.title; width: top.room }
    Rows { objectName: "ours"; byQt: false; title: top.title; width: top.room; y: 200 }
})",
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
    auto place = [&](const char* rows, const char* name) {
        QQuickItem* r = root->findChild<QQuickItem*>(rows);
        QQuickItem* i = r ? r->findChild<QQuickItem*>(name) : nullptr;
        EXPECT_TRUE(i) << rows << " " << name;
        if (!i) return std::string();
        const QRectF rect = i->mapRectToItem(r, QRectF(0, 0, i->width(), i->height()));
        std::ostringstream s;
        s << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        if (i->property("drawn").isValid()) s << " at " << i->property("drawn").toInt() << " px";
        return s.str();
    };
    for (const char* title : {"Taxi Meter", "Taximètre", "Đồng hồ Taxi", "QUÃNG ĐƯỜNG KM", "عدّاد التاكسي"}) {
        root->setProperty("title", QString::fromUtf8(title));
        for (qreal room : {400.0, 268.0, 264.5, 240.0, 200.0, 150.0, 110.0}) {
            SCOPED_TRACE(std::string(title) + " in " + std::to_string(room));
            root->setProperty("room", room);
            window.grabWindow();  // drawn, so the layouts have settled
            for (const char* name : {"title", "state", "button", "caption", "window"})
                EXPECT_EQ(place("ours", name), place("qt", name)) << name;
        }
    }
}

// The app's button, whose label is fitted from the first polish on, beside a copy of its geometry whose
// label fits itself all along (as it did before): in rows like the meter's, for labels that keep their
// size, wrap, shrink to their widest word or to two lines, in several scripts and widths, each label is
// drawn at the same size, on as many lines, in the same place.
TEST(TextFit, AButtonLabelFittedOnceItsRowHasSettledIsDrawnAsOneFittedAllAlong) {
    use_app_fonts();
    static const bool registered = (register_scene_types(), true);
    (void)registered;
    QQuickWindow window;
    window.resize(900, 400);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
import QtQuick.Layouts
import Taximeter 1.0
import "qrc:/qml/framework"
Item {
    id: top
    property real room: 306
    property var texts: ["", "", "", "", ""]
    // IconButton's geometry, its label shrinking by itself from the start.
    component AllAlong: Item {
        id: control
        property real padding: 10
        property real horizontalPadding: padding + 2
        readonly property real availableWidth: Math.max(0, width - 2 * horizontalPadding)
        readonly property real availableHeight: Math.max(0, height - 2 * padding)
        property int iconSize: 36
        property string label
        property int labelSize: Theme.fontBody
        property bool stacked: false
        implicitWidth: Math.max(Theme.touch, content.implicitWidth + 2 * horizontalPadding)
        implicitHeight: Math.max(Theme.touch, content.implicitHeight + 2 * padding)
        Item {
            id: content
            x: control.horizontalPadding
            y: control.padding
            width: control.availableWidth
            height: control.availableHeight
            implicitWidth: grid.implicitWidth
            implicitHeight: grid.implicitHeight
            GridLayout {
                id: grid
                anchors.centerIn: parent
                columns: control.stacked ? 1 : 2
                rowSpacing: 6
                columnSpacing: 12
                Item { Layout.preferredWidth: control.iconSize; Layout.preferredHeight: control.iconSize }
                Text {
                    objectName: "label"
                    text: control.label
                    font.pixelSize: TextFit.wordFit(text, control.labelSize, true, Layout.maximumWidth, minimumPixelSize)
                    font.bold: true
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    fontSizeMode: Text.Fit
                    minimumPixelSize: Math.min(control.labelSize, Theme.fontMinimum)
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    Layout.maximumWidth: control.availableWidth - (control.stacked ? 0 : control.iconSize + grid.columnSpacing)
                    Layout.maximumHeight: control.availableHeight - (control.stacked ? control.iconSize + grid.rowSpacing : 0)
                    Layout.alignment: Text.AlignHCenter | Text.AlignVCenter
                }
            }
        }
    }
    // The meter's trip buttons (stacked, three to a row) and its tool buttons (side by side, two).
    component Rows: ColumnLayout {
        id: rows
        property bool real
        property var texts
        spacing: 10
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 92
            RowLayout {
                anchors.fill: parent
                spacing: 10
                Repeater {
                    model: 3
                    delegate: Loader {
                        objectName: "b" + index
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        sourceComponent: rows.real ? realTrip : allAlongTrip
                        Component { id: realTrip; IconButton { iconSource: "icon_stop"; label: rows.texts[index]; labelObjectName: "label"; stacked: true } }
                        Component { id: allAlongTrip; AllAlong { label: rows.texts[index]; stacked: true } }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: 2
                delegate: Loader {
                    objectName: "b" + (3 + index)
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 64
                    sourceComponent: rows.real ? realTool : allAlongTool
                    Component { id: realTool; IconButton { iconSource: "icon_history"; iconSize: 28; labelSize: 16; label: rows.texts[3 + index]; labelObjectName: "label" } }
                    Component { id: allAlongTool; AllAlong { iconSize: 28; labelSize: 16; label: rows.texts[3 + index] } }
                }
            }
        }
    }
    Rows { objectName: "real"; real: true; texts: top.texts; width: top.room }
    Rows { objectName: "allAlong"; real: false; texts: top.texts; width: top.room; y: 200 }
})",
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // By the items' tree: a repeater's items are not its row's QObject children.
    std::function<QQuickItem*(QQuickItem*, const QString&)> find = [&](QQuickItem* in, const QString& name) {
        for (QQuickItem* c : in->childItems()) {
            if (c->objectName() == name) return c;
            if (QQuickItem* f = find(c, name)) return f;
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    auto label = [&](const char* rows, int button) -> QQuickItem* {
        QQuickItem* r = find(root.get(), rows);
        QQuickItem* b = r ? find(r, "b" + QString::number(button)) : nullptr;
        return b ? find(b, "label") : nullptr;
    };
    auto drawn = [&](const char* rows, int button) {
        QQuickItem* l = label(rows, button);
        EXPECT_TRUE(l) << rows << " " << button;
        if (!l) return std::string();
        const QRectF rect = l->mapRectToItem(find(root.get(), rows), QRectF(0, 0, l->width(), l->height()));
        std::ostringstream s;
        s << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << " at "
          << l->property("fontInfo").value<QJSValue>().property("pixelSize").toInt() << " px, " << l->property("lineCount").toInt()
          << " lines" << (l->property("truncated").toBool() ? ", cut" : "");
        return s.str();
    };
    const std::vector<std::vector<const char*>> label_sets = {
        {"Stop", "New guest", "Print", "Invoice history", "Price per kilometer"},
        {"Dừng", "Khách mới", "In", "Lịch sử hóa đơn", "Giá mỗi kilômét"},
        {"إيقاف", "راكب جديد", "طباعة", "سجل الفواتير", "السعر لكل كيلومتر"},
        {"Anhalten", "Neuer Fahrgast", "Drucken", "Rechnungsverlauf", "Kilometerpreis der Fahrt"},
    };
    bool shrank = false;
    bool first = true;
    for (const auto& set : label_sets) {
        QStringList texts;
        for (const char* t : set) texts << QString::fromUtf8(t);
        root->setProperty("texts", texts);
        if (first) {
            // Made but not yet polished: the button's label at the size asked for, its fit not begun,
            // where the one fitting all along has already shrunk ("kilometer" is wider than its room).
            root->setParentItem(window.contentItem());
            QQuickItem* ours = label("real", 4);
            QQuickItem* theirs = label("allAlong", 4);
            ASSERT_TRUE(ours && theirs);
            EXPECT_EQ(ours->property("font").value<QFont>().pixelSize(), 16);
            EXPECT_LT(theirs->property("font").value<QFont>().pixelSize(), 16);
            first = false;
        }
        // 306: the landscape column, where the languages are changed (a label's height follows its old
        // text's for a moment there, and a shrinking text keeps the size it found in it).
        for (qreal room : {306.0, 854.0, 480.0, 400.0, 330.0, 290.0, 260.0, 306.0}) {
            SCOPED_TRACE(set[0] + std::string(" in ") + std::to_string(room));
            root->setProperty("room", room);
            window.grabWindow();  // drawn, so the layouts have settled
            for (int b = 0; b < 5; ++b) {
                EXPECT_EQ(drawn("real", b), drawn("allAlong", b)) << b;
                if (QQuickItem* l = label("real", b)) {
                    const int size = l->property("fontInfo").value<QJSValue>().property("pixelSize").toInt();
                    if (size < (b < 3 ? 18 : 16)) shrank = true;
                }
            }
        }
    }
    EXPECT_TRUE(shrank);  // some labels had to give way
}
