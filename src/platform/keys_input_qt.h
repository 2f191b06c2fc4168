#pragma once
// The window's keys and mouse buttons into the frame loop's keys, as the stored key names spell them.
// A key typed into a focused text field belongs to the field: it reaches no component (typing "a" in a
// login field must not run what "A" is mapped to), the back key alone excepted.
#include <QObject>

#include "platform/keys.h"

class WindowKeys : public QObject {
public:
    explicit WindowKeys(Keys& keys) : keys_(keys) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Keys& keys_;
};
