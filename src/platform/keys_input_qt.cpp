/*
 * Feeds a window's key, mouse and touch presses into the frame loop's key queue while letting the
 * events travel on, and can take the focus away from a text field.
 */
#include "platform/keys_input_qt.h"
#include "platform/keys_input.h"
#include "platform/ui/element_qt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
bool typing_into_field(QObject* o) {
    auto* w = qobject_cast<QQuickWindow*>(o);
    QQuickItem* focus = w ? w->activeFocusItem() : nullptr;
    return focus && (focus->flags() & QQuickItem::ItemAcceptsInputMethod);
}
}  // namespace

bool WindowKeys::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // A held key counts as one press, however many repeats the system sends.
            if (k->isAutoRepeat()) break;
            const Key key = key_from_qt(k->key());
            if (key != Key::Escape && typing_into_field(o)) break;
            keys_.press(key);
            break;
        }
        case QEvent::MouseButtonPress: keys_.press(key_from_qt_mouse(static_cast<QMouseEvent*>(e)->button())); break;
        case QEvent::TouchBegin: keys_.press(Key::Mouse0); break;  // a finger is the primary button
        default: break;
    }
    return QObject::eventFilter(o, e);
}

void clear_key_focus(const Element& any) {
    QQuickItem* item = item_of(any);
    QQuickWindow* w = item ? item->window() : nullptr;
    if (!w) return;
    // The window's root item holds the focus when nothing else does, so there is nothing to take
    // from it.
    if (QQuickItem* focus = w->activeFocusItem(); focus && focus != w->contentItem()) focus->setFocus(false);
}
