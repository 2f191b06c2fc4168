/*
 * Finds items and templates by name below the scene's root. Items come from find_item by name and
 * index; a missing template, or a missing required item, is logged and handed on as null.
 */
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
    // Indexes run from 0 until find_item gives null, which is the only end condition.
    for (int i = 0;; ++i) {
        QQuickItem* item = find_item(root_, name, i);
        if (!item) break;
        out.push_back(item);
    }
    return out;
}

Template Scene::tmpl(std::string_view name) const {
    // Every screen file may carry its own holder named "templates"; the first that has the name wins.
    QQmlComponent* c = nullptr;
    if (root_) {
        const std::string prop(name);
        for (QObject* holder : root_->findChildren<QObject*>(QStringLiteral("templates"))) {
            // A holder without this property yields an invalid QVariant, which converts to null,
            // so the search moves on to the next holder.
            c = holder->property(prop.c_str()).value<QQmlComponent*>();
            if (c) break;
        }
    }
    if (!c) log_line("Scene: no template named " + std::string(name));
    return Template(c);
}
