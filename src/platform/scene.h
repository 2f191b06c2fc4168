#pragma once
// The binder's view of the loaded scene: named items handed out as typed wrappers, and templates.
#include <QQuickItem>
#include <string_view>
#include <vector>

#include "platform/ui/container.h"
#include "platform/ui/element.h"
#include "platform/ui/widgets.h"

class Scene {
public:
    explicit Scene(QQuickItem* root) : root_(root) {}
    QQuickItem* root() const { return root_; }

    // The index-th item named `name` in scene order. Required elements log when the scene lacks them;
    // optional ones (screens that a later build of the app adds) stay silently empty.
    template <class W>
    W get(std::string_view name, int index = 0) const {
        return W(lookup(name, index, true));
    }
    template <class W>
    W opt(std::string_view name, int index = 0) const {
        return W(lookup(name, index, false));
    }
    template <class W>
    std::vector<W> all(std::string_view name) const {
        std::vector<W> out;
        for (QQuickItem* i : lookup_all(name)) out.emplace_back(i);
        return out;
    }
    Template tmpl(std::string_view name) const;

private:
    QQuickItem* lookup(std::string_view name, int index, bool required) const;
    std::vector<QQuickItem*> lookup_all(std::string_view name) const;
    QQuickItem* root_;
};
