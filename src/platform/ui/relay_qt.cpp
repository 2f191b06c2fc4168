#include "platform/ui/relay_qt.h"

#include <string>

#include "platform/log.h"

Relay* Relay::of(QObject* item, const char* signal, const char* tag) {
    if (!item) return nullptr;
    const QString name = QStringLiteral("_relay_") + QString::fromLatin1(tag);
    if (auto* r = item->findChild<Relay*>(name, Qt::FindDirectChildrenOnly)) return r;
    auto* r = new Relay(item);
    r->setObjectName(name);
    if (!QObject::connect(item, signal, r, SLOT(fire()))) {
        // An action that can never run: say which element, rather than leave a dead control.
        // SIGNAL() prefixes the signature with a code digit.
        log_line("Scene: " + item->objectName().toStdString() + " has no signal " + std::string(signal + 1) +
                 "; its action is not connected");
        delete r;
        return nullptr;
    }
    return r;
}
