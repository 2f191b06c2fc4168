#include "platform/ui/container.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "platform/ui/element_qt.h"

Template template_of(QQmlComponent* c) {
    Template t;
    if (!c) return t;
    t.component_ = c;
    t.life_ = life_of(c);
    return t;
}

bool Template::valid() const { return alive(life_); }

Element Template::create(const Element& parent_element) const {
    QQuickItem* parent = item_of(parent_element);
    if (!valid() || !parent) return {};
    QQmlComponent* component = component_;
    QQmlContext* ctx = qmlContext(parent);
    if (!ctx) ctx = component->creationContext();
    QObject* obj = component->beginCreate(ctx);
    auto* item = qobject_cast<QQuickItem*>(obj);
    if (!item) {
        delete obj;
        return {};
    }
    // Parent before completing, so the template's anchors and bindings to its parent resolve.
    item->setParentItem(parent);
    item->setParent(parent);
    item->setScale(1.0);
    component->completeCreate();
    return element_of(item);
}

std::vector<Element> Container::children() const {
    std::vector<Element> out;
    if (QQuickItem* item = get()) {
        const auto items = item->childItems();
        out.reserve(static_cast<size_t>(items.size()));
        for (QQuickItem* c : items) out.push_back(element_of(c));
    }
    return out;
}

void Container::clear() const {
    for (const Element& c : children()) c.destroy();
}

namespace {
// A child object of the item, so the row goes with the item.
class RowHolder : public QObject {
public:
    RowHolder(QObject* parent, std::shared_ptr<void> r, const std::type_info& t) : QObject(parent), row(std::move(r)), type(t) {}
    std::shared_ptr<void> row;
    const std::type_info& type;
};
}  // namespace

void row_detail::attach(const Element& item, std::shared_ptr<void> row, const std::type_info& type) {
    if (QQuickItem* i = item_of(item)) new RowHolder(i, std::move(row), type);
}

void* row_detail::find(const Element& item, const std::type_info& type) {
    QQuickItem* i = item_of(item);
    if (!i) return nullptr;
    for (QObject* c : i->children())
        if (auto* h = dynamic_cast<RowHolder*>(c); h && h->type == type) return h->row.get();
    return nullptr;
}
