#pragma once
// Text sizing the scene asks of C++ rather than working out in script on every button.
#include <QObject>
#include <QQuickItem>
#include <QSizeF>
#include <QString>

class TextFit : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The pixel size at which the widest word of `text`, in the app's font at `pixel_size` (bold or not),
    // fits in `room` pixels: a word is never broken, so it must fit on its line. `pixel_size` when it
    // fits or `room` is not positive; never below `minimum`.
    Q_INVOKABLE int wordFit(const QString& text, int pixel_size, bool bold, qreal room, int minimum) const;

    // The size of `text` on one line, in the app's font at `pixel_size` with `letter_spacing` pixels
    // after each letter, as a text element lays it out: its implicit size, which a text element that
    // shrinks to its width keeps as it was before it shrank.
    Q_INVOKABLE QSizeF lineSize(const QString& text, int pixel_size, bool bold, qreal letter_spacing) const;
    qreal lineWidth(const QString& text, int pixel_size, bool bold, qreal letter_spacing) const;

    // The size a text element shrinking to its width (Text.HorizontalFit) draws `text` at in `room`
    // pixels: the largest from `minimum` to `pixel_size` at which its line fits, `minimum` (and the text
    // elided) when none does. Worked out from the width at `pixel_size` alone, as the widths scale with
    // the size; a size is measured only when that estimate falls too near the room to decide by, so a
    // text that fits makes no font size but its own (Qt's search lays the text out at each size it tries,
    // and each new size is a font match over all installed fonts).
    Q_INVOKABLE int lineFit(const QString& text, int pixel_size, bool bold, qreal letter_spacing, qreal room,
                            int minimum) const;
};

// Opens at its first polish, before the first frame: while the scene is being made its nested layouts
// pass a button through widths it does not keep (a label fitted to them would be laid out at sizes never
// drawn, each a font match over all installed fonts); by the first polish they give their final ones.
class FitGate : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(bool open READ open NOTIFY openChanged)
public:
    using QQuickItem::QQuickItem;
    bool open() const { return open_; }
signals:
    void openChanged();
protected:
    void componentComplete() override;
    void updatePolish() override;
private:
    bool open_ = false;
};

void register_text_fit();
