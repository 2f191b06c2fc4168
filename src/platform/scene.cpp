#include "platform/scene.h"

#include <QQmlComponent>
#include <string>

#include "platform/log.h"

QQuickItem* Scene::lookup(std::string_view name, int index, bool required) const {
    QQuickItem* item = find_item(root_, name, index);
    if (!item && required) log_line("Scene: no element named " + std::string(name));
    return item;
}

std::vector<QQuickItem*> Scene::lookup_all(std::string_view name) const {
    std::vector<QQuickItem*> out;
    for (int i = 0;; ++i) {
        QQuickItem* item = find_item(root_, name, i);
        if (!item) break;
        out.push_back(item);
    }
    return out;
}

Template Scene::tmpl(std::string_view name) const {
    QObject* holder = root_ ? root_->findChild<QObject*>(QStringLiteral("templates")) : nullptr;
    const QVariant v = holder ? holder->property(std::string(name).c_str()) : QVariant();
    auto* c = v.value<QQmlComponent*>();
    if (!c) log_line("Scene: no template named " + std::string(name));
    return Template(c);
}
