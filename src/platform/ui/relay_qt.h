#pragma once
// Carries a scene signal (a click, an edit done, a value change) to a C++ action. It is a child of the
// item, so it goes with the item.
#include <QObject>
#include "platform/lifetime.h"

class Relay : public QObject {
    Q_OBJECT
public:
    explicit Relay(QObject* parent) : QObject(parent) {}
    Owned<> action;  // runs only while its owner lives

    // The relay of `item` for `signal` (e.g. SIGNAL(clicked())), made and connected on first use.
    static Relay* of(QObject* item, const char* signal, const char* tag);

public slots:
    void fire() {
        auto a = action;  // the action may replace itself or destroy the item while it runs
        a();
    }
};
