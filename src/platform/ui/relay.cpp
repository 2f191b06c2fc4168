/*
 * Finds or makes the single relay an item has for a tag, so repeated calls share one connection
 * and one action.
 */
#include "platform/ui/relay.h"

Relay* Relay::of(QObject* item, const char* signal, const char* tag) {
    if (!item) return nullptr;
    const QString name = QStringLiteral("_relay_") + QString::fromLatin1(tag);
    if (auto* r = item->findChild<Relay*>(name, Qt::FindDirectChildrenOnly)) return r;
    auto* r = new Relay(item);
    r->setObjectName(name);
    QObject::connect(item, signal, r, SLOT(fire()));
    return r;
}
