#pragma once
// Text sizing the scene asks of C++ rather than working out in script on every button.
#include <QObject>
#include <QString>

class TextFit : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The pixel size at which the widest word of `text`, in the app's font at `pixel_size` (bold or not),
    // fits in `room` pixels: a word is never broken, so it must fit on its line. `pixel_size` when it
    // fits or `room` is not positive; never below `minimum`.
    Q_INVOKABLE int wordFit(const QString& text, int pixel_size, bool bold, qreal room, int minimum) const;
};

void register_text_fit();
